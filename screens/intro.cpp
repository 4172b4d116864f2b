#include "screens/intro.h"

int menu_cursor = 0;
