#pragma once
void enter_credits();
void show_credits_page(int kind, const char *phase);
void credits_frame();
