// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "temp_folder.h"

namespace tb {
namespace {

using testing::FileSizeLimit;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Checks how the one-line settings file is loaded and saved, using real files in a temporary
// folder. The line holds 19 numbers split by # and closed by @, in the order of kSettingsFields.
// Values and Fill walk that table, so a test can fill the state with 77, load, and see from the
// remaining 77s which fields the load never reached. The fixture points AppFolder at its folder,
// so tests can load by state or by explicit path and then compare both the SettingsLoad result and
// the fields. The number parser and the rounding under it are also tested directly, without a
// file.
const std::string kExample = "1#0#0#0#1#1#1#1#1#2#3#4#5#6#7#8#9#0#1@";

// The 19 values in file order.
std::vector<int> Values(AppState& state) {
  std::vector<int> values;
  // Widening to int lets the result be compared with the plain int lists in the tests.
  for (const SettingsField& f : kSettingsFields) values.push_back(f.field(state));
  return values;
}

// All 19 fields to `value`: shows which fields a load touched.
void Fill(AppState& state, uint8_t value) {
  for (const SettingsField& f : kSettingsFields) f.field(state) = value;
}

// Each test gets its own folder and a fresh state. File() must name the same file that
// LoadSettings(state) builds from AppFolder, otherwise the tests would write one file and load
// another.
class SettingsFile : public ::testing::Test {
 protected:
  // AppFolder needs its trailing separator, which folder() supplies and path() does not.
  SettingsFile() { state.AppFolder = folder.folder(); }
  std::string File() const { return folder.File("AppData.dat"); }
  // Replaces the whole file before loading, but does not reset the state: fields the load skips
  // keep their earlier values, so callers run Fill first.
  SettingsLoad LoadText(const std::string& text) {
    WriteBytes(File(), text);
    return LoadSettings(state);
  }

  TempFolder folder;
  AppState state;
};

// Pins the table itself, since its order is the file format: moving an entry would make existing
// files load into the wrong fields.
TEST(SettingsTable, NamesTheFieldsInFileOrderWithTheirDefaults) {
  AppState state;
  std::vector<std::string> names;
  std::vector<int> defaults;
  for (const SettingsField& f : kSettingsFields) {
    names.emplace_back(f.name);
    defaults.push_back(f.default_value);
  }
  EXPECT_EQ(names, (std::vector<std::string>{
                       "QuickSaveAtExit", "MemosHidden", "SoundWhenSolved", "AlwaysCheckDuplicates",
                       "HoverFrame", "HoverSound", "Difficulty", "ColourDigits", "DigitColours[1]",
                       "DigitColours[2]", "DigitColours[3]", "DigitColours[4]", "DigitColours[5]",
                       "DigitColours[6]", "DigitColours[7]", "DigitColours[8]", "DigitColours[9]",
                       "NoSameColourWarning", "TimerCounting"}));
  EXPECT_EQ(defaults, (std::vector<int>{1, 0, 0, kNotSet, 1, 1, kNotSet, 1, 1, 2, 3, 4, 5, 6, 7, 8,
                                        9, 0, 1}));
  // Every entry reaches a different member.
  for (std::size_t i = 0; i < kSettingsFields.size(); ++i) {
    AppState s;
    // 200 differs from the 0 of a fresh AppState, so two entries that share a member, or one that
    // reaches a neighbour, show up as a second 200 or a missing one.
    kSettingsFields[i].field(s) = 200;
    for (std::size_t j = 0; j < kSettingsFields.size(); ++j) {
      EXPECT_EQ(kSettingsFields[j].field(s), i == j ? 200 : 0) << i << " " << j;
    }
  }
  // The loop above proves the entries distinct but not which member each one reaches, so two are
  // tied to members by name. The colours start at index 8, which puts DigitColours[8] at 8 + 8 =
  // 16.
  state.DigitColours[8] = 9;
  EXPECT_EQ(kSettingsFields[16].field(state), 9);
  state.TimerCounting = 1;
  EXPECT_EQ(kSettingsFields[18].field(state), 1);
}

TEST_F(SettingsFile, ExampleLineLoadsAndIsWrittenBackUnchanged) {
  WriteBytes(File(), kExample);
  EXPECT_EQ(LoadSettings(state), SettingsLoad::Loaded);
  EXPECT_EQ(state.QuickSaveAtExit, 1);
  EXPECT_EQ(state.MemosHidden, 0);
  EXPECT_EQ(state.SoundWhenSolved, 0);
  EXPECT_EQ(state.AlwaysCheckDuplicates, 0);
  EXPECT_EQ(state.HoverFrame, 1);
  EXPECT_EQ(state.HoverSound, 1);
  EXPECT_EQ(state.Difficulty, 1);
  EXPECT_EQ(state.ColourDigits, 1);
  EXPECT_EQ(state.DigitColours, (std::array<uint8_t, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(state.NoSameColourWarning, 0);
  EXPECT_EQ(state.TimerCounting, 1);

  // With the old file gone, the bytes compared below can only come from SaveSettings.
  std::filesystem::remove(File());
  ASSERT_TRUE(SaveSettings(state));
  EXPECT_EQ(ReadBytes(File()), kExample);
}

// Uses the overloads that take a path, so the state named written needs no AppFolder.
TEST_F(SettingsFile, EveryValueSurvivesARoundTrip) {
  AppState written;
  for (std::size_t i = 0; i < kSettingsFields.size(); ++i) {
    // Gives every field a different value, so swapped fields cannot cancel out: index 2 gets 77,
    // index 6 gets 225, and index 7 gets 262 % 256 = 6. The two lines below then put the limits
    // 255 and 0 into the first two fields.
    kSettingsFields[i].field(written) = static_cast<uint8_t>((i * 37 + 3) % 256);
  }
  kSettingsFields[0].field(written) = 255;
  kSettingsFields[1].field(written) = 0;
  ASSERT_TRUE(SaveSettings(written, File()));
  const std::string line = ReadBytes(File());
  EXPECT_EQ(line.substr(0, 6), "255#0#");
  EXPECT_EQ(line.back(), '@');
  EXPECT_EQ(LoadSettings(state, File()), SettingsLoad::Loaded);
  EXPECT_EQ(Values(state), Values(written));
}

TEST_F(SettingsFile, MissingOrEmptyFileGivesTheDefaultsAndLeavesTheUnsetFieldsAlone) {
  // The order matters: the pass without a file must run first, because the second pass creates it.
  for (bool empty_file : {false, true}) {
    SCOPED_TRACE(empty_file ? "empty file" : "no file");
    if (empty_file) WriteBytes(File(), "");
    Fill(state, 77);
    EXPECT_EQ(LoadSettings(state), SettingsLoad::Defaults);
    // The two 77s are AlwaysCheckDuplicates and Difficulty, whose default is kNotSet: defaults are
    // applied to the other 17 fields only.
    EXPECT_EQ(Values(state),
              (std::vector<int>{1, 0, 0, 77, 1, 1, 77, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}));
  }
}

// A load that stops keeps what it read, then QuickSaveAtExit 1 and TimerCounting 0.
TEST_F(SettingsFile, FaultsStopTheLoadWhereTheyAre) {
  // In the expected lists the first value is 1 and the last is 0 whatever the text says. With
  // "0#1#300#..." the first field is read as 0 and then set to 1, the second keeps its 1, and 300
  // does not fit a byte, so fields 3 to 18 stay 77.
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> values;  // 77 = untouched
  };
  for (const Case& c : {
           Case{"no final @",
                "1#0#0#0#1#1#3#1#1#2#3#4#5#6#7#8#9#0#1",
                {1, 0, 0, 0, 1, 1, 3, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0}},
           Case{"abc",
                "abc",
                {1, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 0}},
           Case{"a field of 300",
                "0#1#300#1#1#1#1#1#1#2#3#4#5#6#7#8#9#0#1@",
                {1, 1, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 0}},
           Case{"256 in the last field",
                "0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#256@",
                {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
           Case{"a negative field",
                "0#0#-1#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#1@",
                {1, 0, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 0}},
           Case{"cut short",
                "0#1#1#2#",
                {1, 1, 1, 2, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 0}},
           // "1@2" reads as 1; the next field then has no "#".
           Case{"@ too early",
                "0#1#1@2#3",
                {1, 1, 1, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 0}},
           Case{"a number too large for any type",
                "0#1e400#0",
                {1, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 0}},
       }) {
    SCOPED_TRACE(c.name);
    Fill(state, 77);
    // The lambda runs while the arguments are evaluated, so the file is in place before
    // LoadSettings opens it.
    EXPECT_EQ(LoadSettings(state,
                           [&] {
                             WriteBytes(File(), c.text);
                             return File();
                           }()),
              SettingsLoad::Fallback);
    EXPECT_EQ(Values(state), c.values);
  }
}

// Digit colour 9 (field 17) takes each text; the value stored, or -1 for a stopped load.
TEST_F(SettingsFile, FieldTextsAreReadLenientlyAndRoundedHalfToEven) {
  // A text that is no number reads as 0 and does not stop the load; only a rounded value outside 0
  // to 255 does. Rounding comes before the range check: "-0.5" becomes 0 and passes, "-0.6"
  // becomes -1 and fails, "254.5" becomes 254, and "255.5" becomes 256 and fails.
  struct Case {
    std::string text;
    int value;
  };
  for (const Case& c : {
           Case{"7", 7},         Case{"  7", 7},      Case{"\t7", 7},      Case{"007", 7},
           Case{"+7", 7},        Case{"7abc", 7},     Case{"7 8", 7},      Case{"abc", 0},
           Case{"", 0},          Case{" ", 0},        Case{"-", 0},        Case{".", 0},
           Case{"2.5", 2},       Case{"3.5", 4},      Case{"0.5", 0},      Case{"1.5", 2},
           Case{"2.5000001", 3}, Case{"2.4999", 2},   Case{".5", 0},       Case{"7.", 7},
           Case{"-0.4", 0},      Case{"-0.5", 0},     Case{"-0.6", -1},    Case{"1e2", 100},
           Case{"1E2", 100},     Case{"1d2", 100},    Case{"2.55e2", 255}, Case{"25.55e1", -1},
           Case{"2.555e2", -1},  Case{"1e", 1},       Case{"1e+", 1},      Case{"5e-1", 0},
           Case{"15e-1", 2},     Case{"1e-400", 0},   Case{"1e400", -1},   Case{"255", 255},
           Case{"255.5", -1},    Case{"254.5", 254},  Case{"256", -1},     Case{"0x10", 0},
           Case{"1.2.3", 1},     Case{"\x82\x50", 0}, Case{"3\xff", 3},    Case{"1@", 1},
       }) {
    SCOPED_TRACE("\"" + c.text + "\"");
    Fill(state, 77);
    // Sixteen ones come first, so the text lands in field 17, index 16 of the table. The two
    // fields after it show that the load goes on past an odd but accepted text.
    const SettingsLoad load = LoadText("1#1#1#1#1#1#1#1#1#1#1#1#1#1#1#1#" + c.text + "#1#1@");
    if (c.value < 0) {
      EXPECT_EQ(load, SettingsLoad::Fallback);
      // The rejected value is not stored, not even cut down to a byte: the field still holds its
      // filler.
      EXPECT_EQ(state.DigitColours[8], 77);
    } else {
      EXPECT_EQ(load, SettingsLoad::Loaded);
      EXPECT_EQ(state.DigitColours[8], c.value);
    }
  }
}

TEST_F(SettingsFile, OnlyTheFirstLineCounts) {
  // A carriage return alone already ends the line, so nothing after it is read as a field or
  // reported as a fault.
  for (const char* end : {"\r\n2#2#2", "\r", "\rjunk", "\r\n"}) {
    Fill(state, 77);
    EXPECT_EQ(LoadText(kExample + end), SettingsLoad::Loaded);
    EXPECT_EQ(Values(state),
              (std::vector<int>{1, 0, 0, 0, 1, 1, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}));
  }
  // A line break inside the line cuts it short.
  Fill(state, 77);
  // Only "1#0#0" is left, and its third field has no # after it, so the load stops there.
  EXPECT_EQ(LoadText("1#0#0\r#0#1#1#1#1#1#2#3#4#5#6#7#8#9#0#1@"), SettingsLoad::Fallback);
}

TEST_F(SettingsFile, UnreadableFileIsAFallback) {
  // A folder under the file's name exists but cannot be read as a file. That must count as a fault
  // and not as a missing file, which would give Defaults and set HoverFrame to 1.
  std::filesystem::create_directory(File());
  Fill(state, 77);
  EXPECT_EQ(LoadSettings(state), SettingsLoad::Fallback);
  EXPECT_EQ(state.QuickSaveAtExit, 1);
  EXPECT_EQ(state.TimerCounting, 0);
  EXPECT_EQ(state.HoverFrame, 77);
}

TEST_F(SettingsFile, HugeFirstLineIsNotReadWhole) {
  // Reading up to a line break would pull all 4 GiB into memory, so the loader has to bound what
  // it reads. The NUL bytes contain no #, so the first field already stops the load.
  testing::MakeSparseFile(File(), uintmax_t{1} << 32);  // 4 GiB of NUL bytes, no line break
  Fill(state, 77);
  EXPECT_EQ(LoadSettings(state), SettingsLoad::Fallback);
  EXPECT_EQ(state.QuickSaveAtExit, 1);
  EXPECT_EQ(state.TimerCounting, 0);
}

TEST_F(SettingsFile, FailedSaveKeepsThePreviousFile) {
  WriteBytes(File(), kExample);
  Fill(state, 3);
  {
    // The new line would take 38 bytes, 19 digits and 19 separators, so the write breaks off after
    // 10. The inner block lifts the limit again before the rest of the test.
    FileSizeLimit limit(10);
    EXPECT_FALSE(SaveSettings(state));
  }
  EXPECT_EQ(ReadBytes(File()), kExample);
  // No half-written temporary file may stay behind either.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"AppData.dat"});

  WriteBytes(folder.File("plain"), "");
  // A plain file stands where the folder should be, so no file can be created below it, even when
  // the tests run as root.
  state.AppFolder = folder.File("plain") + "/";
  EXPECT_FALSE(SaveSettings(state));
}

// Leading blanks are skipped, D works as an exponent letter like E, and parsing stops at the first
// character that does not fit: " -2.5e1x" gives -25. Without any digit the result is 0, as for
// "-.e3".
TEST(LenientNumber, ParsesTheLongestNumericPrefix) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c :
       {Case{" -2.5e1x", -25.0}, Case{"12abc", 12.0}, Case{"abc", 0.0}, Case{"+.25", 0.25},
        Case{"-.e3", 0.0}, Case{"1.5D1", 15.0}, Case{"\n 4", 4.0}, Case{"1e-400", 0.0}}) {
    EXPECT_DOUBLE_EQ(ParseLenientNumber(c.text), c.value) << c.text;
  }
  // Overflow must stay huge and keep its sign, so that the range check on a field rejects it;
  // turned into 0 it would pass as a valid setting.
  EXPECT_GT(ParseLenientNumber("1e400"), 1e308);
  EXPECT_LT(ParseLenientNumber("-1e400"), -1e308);
  // Digits and exponent count together: this is 1e393, still too large, while the next one is
  // 1e-325, below the smallest double, and gives 0.
  EXPECT_GT(ParseLenientNumber("0.0000001e400"), 1e308);
  EXPECT_EQ(ParseLenientNumber("100000e-330"), 0.0);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  // A tie goes to the even side, so 2.5 gives 2 but 3.5 gives 4, and -1.5 gives -2. For -0.5 a
  // negative zero would pass too, as it compares equal to 0.
  for (const auto& [value, rounded] : std::vector<std::pair<double, double>>{{2.5, 2},
                                                                             {3.5, 4},
                                                                             {0.5, 0},
                                                                             {-0.5, 0},
                                                                             {-1.5, -2},
                                                                             {254.5, 254},
                                                                             {255.5, 256},
                                                                             {2.4999999, 2},
                                                                             {2.5000001, 3},
                                                                             {7, 7},
                                                                             {-0.4, 0}}) {
    EXPECT_EQ(RoundHalfEven(value), rounded) << value;
  }
}

}  // namespace
}  // namespace tb
