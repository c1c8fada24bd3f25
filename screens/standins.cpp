#include "screens/standins.h"

void purchase_init() {}

void net_startup() {}
void net_close() {}
int net_all_ready() { return 0; }
