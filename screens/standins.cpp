#include "screens/standins.h"

void purchase_init() {}

void net_startup() {}
void net_close() {}
int net_all_ready() { return 0; }

int last_buy_hex = -1;
void buy_unit(screen*, int hex) { last_buy_hex = hex; }

int last_info_hex = -1;
void unit_info_show_selected(screen*, int hex, int) { last_info_hex = hex; }

unit* last_info_unit = nullptr;
void unit_info_show_unit(screen*, unit* u, int) { last_info_unit = u; }
