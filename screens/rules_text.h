// The rules screen's text; two spaces in a row end a line. The picture
// generator lays the title picture and the prompt font out around it.
#pragma once

constexpr const char rules_wording[] =
    "Rules:  ---------  1- You have to collect all the fruits.  2- After collecting all the fruits, you go to "
    "the exit.  3- You must avoid the opponents.  4- Collecting fruits by the type gives more points  5- After "
    "three rounds you get a bonus life";
