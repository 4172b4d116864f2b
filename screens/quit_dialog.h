/*
 * Runs one frame of the yes-or-no question shown over play.
 */
#pragma once
void quit_dialog_frame();
