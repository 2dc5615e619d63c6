// zunk2-batch's option table: what the parser accepts, what the help, the manual page and the
// README list, option by option.
#include "app/batch/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/batch/help.h"
#include "setup/presets.h"
#include "tests/text_files.h"

namespace zunk::batch {
namespace {

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const Option& option : OptionTable()) {
    names.emplace_back(option.name);
  }
  return names;
}

// The options' names in the order of their entries in a part of a text: every "--word" that
// `entry` finds at the start of a line.
template <typename Entry>
std::vector<std::string> Listed(const std::vector<std::string>& lines, Entry entry) {
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    for (const std::string& name : entry(line)) {
      names.push_back(name);
    }
  }
  return names;
}

TEST(BatchOptionsTest, EveryOptionOfTheTableIsAcceptedWithAValue) {
  // A valid value of each option that takes one; an option added to the table needs its own.
  const std::map<std::string, std::string> values = {{"--set", "VX1=2"},
                                                     {"--load", "a.zunk"},
                                                     {"--save", "b.zunk"},
                                                     {"--preset", Presets().front().id},
                                                     {"--steps", "5"},
                                                     {"--record", "z.dat"},
                                                     {"--answer", "no"},
                                                     {"--reverse-at", "3"},
                                                     {"--back-at", "3:2"},
                                                     {"--csv", "h.csv"},
                                                     {"--png-trajectory", "t.png"},
                                                     {"--png-graph", "g.png"},
                                                     {"--summary", "s.csv"},
                                                     {"--impact-table", "i.csv"},
                                                     {"--show", "legend"},
                                                     {"--accuracy", "a.csv"}};
  std::set<std::string> names;
  for (const Option& option : OptionTable()) {
    SCOPED_TRACE(option.name);
    EXPECT_TRUE(option.name.starts_with("--"));
    EXPECT_TRUE(names.insert(std::string(option.name)).second) << "twice in the table";
    ASSERT_NE(option.handle, nullptr);
    std::vector<std::string_view> words{option.name};
    if (!option.value.empty()) {
      ASSERT_EQ(values.count(std::string(option.name)), 1u) << "no value to try";
      words.push_back(values.at(std::string(option.name)));
    }
    EXPECT_NO_THROW(ParseArguments(words));
    if (!option.value.empty()) {
      EXPECT_THROW(ParseArguments(std::vector<std::string_view>{option.name}), UsageError);
    }
  }
  EXPECT_THROW(ParseArguments(std::vector<std::string_view>{"--frobnicate"}), UsageError);
}

// The help lists the table's options in its order, each at the start of its entry, and its usage
// lines name each of them.
TEST(BatchOptionsTest, HelpListsTheTable) {
  const std::string help = Help();
  const std::vector<std::string> lines = Lines(help);
  const auto entry = [](const std::string& line) {
    if (!line.starts_with("  --")) {
      return std::vector<std::string>{};
    }
    return std::vector<std::string>{line.substr(2, line.find(' ', 2) - 2)};
  };
  EXPECT_EQ(Listed(lines, entry), Names());
  const std::string usage = help.substr(0, help.find("\n\n"));
  for (const Option& option : OptionTable()) {
    std::string named(option.name);
    if (!option.value.empty()) {
      named += ' ';
      named += option.value;
    }
    EXPECT_NE(usage.find(named), std::string::npos) << named << " in the usage lines";
    EXPECT_NE(help.find("\n  " + named), std::string::npos) << named;
  }
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 96u) << line;
  }
}

// The manual page's OPTIONS: one tagged paragraph per option, in the table's order, its tag the
// option and its value.
TEST(BatchOptionsTest, ManualPageListsTheTable) {
  const std::string page = Slurp(ZUNK_SOURCE_DIR "/dist/zunk2-batch.1.in");
  const std::size_t from = page.find("\n.SH OPTIONS\n");
  ASSERT_NE(from, std::string::npos);
  const std::size_t to = page.find("\n.SH ", from + 1);
  std::vector<std::string> lines = Lines(page.substr(from, to - from));
  // A tag is the line after .TP, in roff: "\-" for "-", font macros and quotes around words.
  std::vector<std::string> tags;
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
    if (lines[k] == ".TP") {
      std::string tag = lines[k + 1];
      for (std::size_t p; (p = tag.find("\\-")) != std::string::npos;) {
        tag.erase(p, 1);
      }
      tag.erase(std::remove(tag.begin(), tag.end(), '"'), tag.end());
      tags.push_back(tag.substr(tag.find(' ') + 1));
    }
  }
  const auto entry = [](const std::string& tag) {
    return std::vector<std::string>{tag.substr(0, tag.find(' '))};
  };
  EXPECT_EQ(Listed(tags, entry), Names());
  for (std::size_t k = 0; k < std::min(tags.size(), OptionTable().size()); ++k) {
    const Option& option = OptionTable()[k];
    std::string value(option.value);
    value.erase(std::remove(value.begin(), value.end(), '|'), value.end());
    std::string words = tags[k];
    words.erase(
        std::remove_if(words.begin(), words.end(), [](char c) { return c == ' ' || c == '|'; }),
        words.end());
    EXPECT_TRUE(words.ends_with(value)) << tags[k] << " names the value " << option.value;
  }
}

// The README's section on zunk2-batch: its list names every option of the table, in backticks,
// and no other.
TEST(BatchOptionsTest, ReadmeListsTheTable) {
  const std::string readme = Slurp(ZUNK_SOURCE_DIR "/README.md");
  const std::size_t from = readme.find("\n## Headless runs: `zunk2-batch`\n");
  ASSERT_NE(from, std::string::npos);
  const std::size_t to = readme.find("\n## ", from + 1);
  std::set<std::string> listed;
  for (const std::string& line : Lines(readme.substr(from, to - from))) {
    if (!line.starts_with("- `--") && !line.starts_with("  - `--")) {
      continue;
    }
    for (std::size_t p = 0; (p = line.find("`--", p)) != std::string::npos; ++p) {
      const std::size_t end = line.find_first_of(" `", p + 1);
      listed.insert(line.substr(p + 1, end - p - 1));
    }
  }
  const std::vector<std::string> names = Names();
  EXPECT_EQ(listed, std::set<std::string>(names.begin(), names.end()));
}

}  // namespace
}  // namespace zunk::batch
