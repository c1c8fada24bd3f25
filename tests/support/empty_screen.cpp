/*
 * Building allocates the one-widget form that showing later hands to show_form.
 */
#include "tests/support/empty_screen.h"

void empty_screen::screen_build() {
  form = form_alloc(1);
  form[0].at(0, 0).area(640, 480).no_fill();
  widget_count = 1;
}

void empty_screen::screen_show() {
  show_form(form, widget_count, 0, 0);
  current_screen = this;
}
