// The item list shared by the main menu and the new-game menus.
#pragma once

// Prints the items centred one below the other from y (33 x scale apart), with
// the pointer beside the highlighted one; a tap on an item's text sets
// menu_cursor to its index + choice_offset. Then flips.
void draw_menu_items(const char *const *items, int count, int y, int choice_offset);
// Down and up move the highlight within 0..last; a confirm key adds choice_offset.
void menu_keys(int last, int choice_offset);
