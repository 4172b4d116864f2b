// The run command's --scale option refuses what is not a scale before it
// installs or builds anything.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/game_runner.h"
#include "tests/support/process.h"

TEST(PlayScript, ScaleOutsideOneToFourIsRefusedBeforeAnyBuild) {
    // A copy alone in a folder: should it go past the option check, it finds
    // neither the package installer nor the sources and stops.
    ScratchDir dir;
    const std::string script = dir.file("play.sh");
    write_file(script, read_file(std::string(ORCHARDIA_SOURCE_DIR) + "/play.sh"));
    struct Case {
        std::vector<std::string> args;
        const char *message;
    };
    const Case cases[] = {
        {{"--scale", "0"}, "--scale takes 1, 2, 3 or 4, not \"0\""},
        {{"--scale", "5"}, "--scale takes 1, 2, 3 or 4, not \"5\""},
        {{"--fast", "--scale=12"}, "--scale takes 1, 2, 3 or 4, not \"12\""},
        {{"--scale", "two"}, "--scale takes 1, 2, 3 or 4, not \"two\""},
        {{"--scale="}, "--scale takes 1, 2, 3 or 4, not \"\""},
        {{"--fast", "--scale"}, "--scale needs a value"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> command = {"sh", script};
        command.insert(command.end(), c.args.begin(), c.args.end());
        ProgramRun r = run_program(command, {}, false, 20);
        EXPECT_EQ(r.exit_code, 2) << c.args.back() << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}
