// The askisi executable's argument parsing.
#include "app/commands/CommandLine.h"

#include <gtest/gtest.h>

namespace askisi {
namespace {

// Both spellings of an option are mixed here, «--name value» and «--name=value». The start goes
// from S1 to S2 and the content from a to b, so a later value wins whichever way it is written.
TEST(CommandLine, RunWithEveryOptionAndTheLastRepeatWins) {
  CommandLine cl;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"run", "--content", "a", "--start", "S1", "--script=x.script", "--seed", "7",
                                "--size", "800x600", "--data", "d", "--start", "S2", "--content=b"},
                               cl, error))
      << error;
  EXPECT_EQ(cl.command, "run");
  EXPECT_EQ(cl.content, "b");
  EXPECT_EQ(cl.start, "S2");
  EXPECT_EQ(cl.script, "x.script");
  EXPECT_EQ(cl.data, "d");
  // A failed ASSERT ends the test here, so the empty optional is not read on the next line.
  ASSERT_TRUE(cl.seed.has_value());
  EXPECT_EQ(*cl.seed, 7u);
  EXPECT_EQ(cl.width, 800);
  EXPECT_EQ(cl.height, 600);
}

TEST(CommandLine, DefaultsAndSubcommands) {
  CommandLine cl;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"play", "--content", "content", "--start", "CS_StartMenu"}, cl, error))
      << error;
  EXPECT_EQ(cl.width, 1280);
  EXPECT_EQ(cl.height, 720);
  EXPECT_FALSE(cl.seed.has_value());
  // For check the path is optional: with none the list of positional arguments is empty, and
  // nothing is left in it from the call before.
  ASSERT_TRUE(ParseCommandLine({"check"}, cl, error));
  EXPECT_TRUE(cl.positional.empty());
  ASSERT_TRUE(ParseCommandLine({"check", "tests/x"}, cl, error));
  EXPECT_EQ(cl.positional, std::vector<std::string>{"tests/x"});
  // The same cl still says "check" from above, so each of these must set the command anew. No
  // arguments at all also means help, and «run --help» is accepted without the options that run
  // otherwise requires.
  for (auto args : std::vector<std::vector<std::string>>{{}, {"--help"}, {"-h"}, {"run", "--help"}}) {
    ASSERT_TRUE(ParseCommandLine(args, cl, error));
    EXPECT_EQ(cl.command, "help");
  }
}

TEST(CommandLine, NewTakesAFlagAmongItsOptions) {
  CommandLine cl;
  std::string error;
  // The flag stands right before the name on purpose: if --menu took a value it would swallow
  // MP_Q, and only the kind would be left among the positional arguments.
  ASSERT_TRUE(ParseCommandLine({"new", "choices", "--menu", "MP_Q", "--pairs=q.csv", "--title", "Ερωτήσεις"},
                               cl, error))
      << error;
  EXPECT_EQ(cl.positional, (std::vector<std::string>{"choices", "MP_Q"}));
  EXPECT_TRUE(cl.menu);
  EXPECT_EQ(cl.pairs, "q.csv");
  EXPECT_EQ(cl.title, "Ερωτήσεις");
  // Parsed into the same cl, which still has menu set, so the parser must clear what an earlier
  // call left.
  ASSERT_TRUE(ParseCommandLine({"new", "choices", "MP_Q", "--pairs", "q.csv"}, cl, error)) << error;
  EXPECT_FALSE(cl.menu);
}

// A frame count of 0 stands for the option not being given; asking for 0 outright is refused in
// the Errors test.
TEST(CommandLine, PlayTakesMeasuringOptions) {
  CommandLine cl;
  std::string error;
  ASSERT_TRUE(ParseCommandLine(
      {"play", "--content", "c", "--start", "S", "--frames", "300", "--no-vsync", "--timings"}, cl, error))
      << error;
  EXPECT_EQ(cl.frames, 300);
  EXPECT_TRUE(cl.noVsync);
  EXPECT_TRUE(cl.timings);
  EXPECT_FALSE(cl.menu);
  // Again the same cl is used, so the count and both flags must return to their defaults when the
  // options are absent.
  ASSERT_TRUE(ParseCommandLine({"play", "--content", "c", "--start", "S"}, cl, error)) << error;
  EXPECT_EQ(cl.frames, 0);
  EXPECT_FALSE(cl.noVsync);
  EXPECT_FALSE(cl.timings);
}

TEST(CommandLine, Errors) {
  // The message is a fragment that the error must contain, and it also labels the case when a
  // wrong line is accepted.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Options belong to commands: --script is required by run but unknown to play. Flags do too:
  // --menu stands alone under new and --timings under play, while schema and run ask for a value
  // after them. In «--seed -1» the -1 is taken as the value and refused as a number, not read as
  // another option. A size needs both parts, and 0x600 fails although it has the right form.
  const Case cases[] = {
      {{"dance"}, "unknown command 'dance'"},
      {{"run", "--content", "c", "--start", "S"}, "--script is required"},
      {{"run", "--content", "c", "--script", "x"}, "--start is required"},
      {{"shot", "--content", "c", "--start", "S"}, "--out is required"},
      {{"play", "--content", "c", "--start", "S", "--script", "x"}, "unknown option --script"},
      {{"run", "--content"}, "--content needs a value"},
      {{"run", "--content", "c", "--start", "S", "--script", "x", "--seed", "-1"},
       "--seed needs a whole number"},
      {{"run", "--content", "c", "--start", "S", "--script", "x", "--size", "800"},
       "--size needs WIDTHxHEIGHT"},
      {{"run", "--content", "c", "--start", "S", "--script", "x", "--size", "0x600"}, "--size needs"},
      {{"run", "stray"}, "unexpected argument 'stray'"},
      {{"check", "a", "b"}, "unexpected argument 'b'"},
      {{"new", "text-text", "MP_X"}, "--pairs is required"},
      {{"new", "text-text", "--pairs", "p.csv"}, "needs KIND NAME"},
      {{"new", "text-text", "MP_X", "extra", "--pairs", "p.csv"}, "unexpected argument 'extra'"},
      {{"describe", "--format", "html"}, "--format is text or markdown"},
      {{"schema", "--menu"}, "--menu needs a value"},
      {{"play", "--content", "c", "--start", "S", "--frames", "0"}, "--frames needs a whole number above 0"},
      {{"play", "--content", "c", "--start", "S", "--frames", "x"}, "--frames needs a whole number"},
      {{"run", "--content", "c", "--start", "S", "--script", "x", "--timings"}, "--timings needs a value"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so neither an option nor an error text from the previous one can make
    // this one pass.
    CommandLine cl;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(c.args, cl, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
  }
}

}  // namespace
}  // namespace askisi
