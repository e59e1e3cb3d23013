// The files made from the option table at build time (the man page, the
// bash and zsh completions, read from the build tree) and the README's
// option table each name every option, with its values, and no other.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/option_table.h"

namespace {

using host::kOptions;
using host::OptionEntry;
using Names = std::set<std::string>;

std::string file_text(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  EXPECT_TRUE(f.good()) << path << " cannot be read";
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> split(const std::string& text, const std::string& between) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(between, start)) != std::string::npos; start = at + between.size())
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// Every option as --help names it ("--rows=25|20"), with -h apart.
Names every_term() {
  Names terms;
  for (const OptionEntry& o : kOptions) {
    terms.insert(host::option_term(o));
    if (o.short_name != '\0') terms.insert(std::string("-") + o.short_name);
  }
  return terms;
}

const std::string kBuild = RUKOSA_BUILD_DIR;

// The man page as scdoc made it: in HOST OPTIONS, a heading (the line before
// ".RS 4") names one option or several; the paragraph under it is the
// table's text of the first.
TEST(OptionFiles, ManPageListsEveryOptionWithItsValues) {
#ifndef RUKOSA_MAN_PAGES_BUILT
  GTEST_SKIP() << "no man pages in this build (scdoc was not found)";
#endif
  for (const char* program : {"rukosa98p", "rukosa98"}) {
    SCOPED_TRACE(program);
    const std::vector<std::string> lines =
        lines_of(file_text(kBuild + "/packaging/" + program + ".1"));
    auto plain = [](std::string roff) {
      for (const char* code : {"\\fB", "\\fI", "\\fR", "\\&"}) roff = replaced(roff, code, "");
      return replaced(roff, "\\-", "-");
    };
    Names terms;
    bool in_section = false;
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
      if (lines[i].starts_with(".SH")) in_section = lines[i] == ".SH HOST OPTIONS";
      if (!in_section || lines[i + 1] != ".RS 4") continue;
      const std::vector<std::string> heading = split(plain(lines[i]), ", ");
      terms.insert(heading.begin(), heading.end());
      const std::string first = heading[0] == "-h" ? "--help" : heading[0];
      const OptionEntry* o = host::find_option(first.substr(2, first.find('=') - 2));
      ASSERT_NE(o, nullptr) << lines[i];
      std::string text(o->man);
      std::erase(text, '*');
      std::erase(text, '_');
      EXPECT_EQ(plain(lines[i + 2]), text) << lines[i];
    }
    EXPECT_EQ(terms, every_term());
  }
}

// The bash completion offers every option's name, completes the value of
// every option that takes one (after "=" or a blank), with the words of a
// fixed list. (tests/install/bash_completion.sh drives it in bash.)
TEST(OptionFiles, BashCompletionListsEveryOptionWithItsValues) {
  const std::string text = file_text(kBuild + "/packaging/completion/rukosa98.bash");
  const std::string names_at = "compgen -W '";
  Names offered, value_next;
  for (const std::string& line : lines_of(text)) {
    // "      --display | --keys | ... | --scale)": the options whose value may
    // be the next word.
    if (line.starts_with("      --") && line.ends_with(")") && line.find(" | ") != std::string::npos) {
      for (const std::string& n : split(line.substr(6, line.size() - 7), " | ")) value_next.insert(n);
    }
    const size_t at = line.find(names_at + "-");
    if (at == std::string::npos) continue;
    const size_t start = at + names_at.size();
    for (const std::string& n : split(line.substr(start, line.find('\'', start) - start), " "))
      offered.insert(n);
  }
  Names want, with_value;
  for (const OptionEntry& o : kOptions) {
    if (host::takes_value(o)) with_value.insert("--" + std::string(o.name));
    want.insert("--" + std::string(o.name) + (host::takes_value(o) ? "=" : ""));
    if (o.short_name != '\0') want.insert(std::string("-") + o.short_name);
    if (!host::takes_value(o)) continue;
    const std::string name = "--" + std::string(o.name);
    // Its value is the next word: it is among the options alone in their word.
    EXPECT_TRUE(value_next.contains(name)) << name;
    const size_t value_case = text.find("\n      " + name + ") ");
    ASSERT_NE(value_case, std::string::npos) << name;
    const std::string action = text.substr(value_case + 1, text.find('\n', value_case + 1) - value_case - 1);
    const std::vector<std::string> words = host::option_words(o);
    std::string listed;
    for (const std::string& w : words) listed += (listed.empty() ? "" : " ") + w;
    const std::string offers = !words.empty() ? "compgen -W '" + listed + "' -- \"$cur\""
                               : o.value == host::OptionValue::kFile      ? ") _filedir ;;"
                               : o.value == host::OptionValue::kDirectory ? ") _filedir -d ;;"
                                                                          : ") : ;;";  // nothing
    EXPECT_NE(action.find(offers), std::string::npos) << action;
  }
  EXPECT_EQ(offered, want);
  EXPECT_EQ(value_next, with_value);  // a switch never takes the next word
}

// The zsh completion: one _arguments entry an option; "--name=" (the value
// after "=" or as the next word) for those with a value, its words as the
// action of a fixed list.
TEST(OptionFiles, ZshCompletionListsEveryOptionWithItsValues) {
  const std::string text = file_text(kBuild + "/packaging/completion/_rukosa98");
  EXPECT_EQ(text.rfind("#compdef rukosa98 rukosa98p\n", 0), 0u);
  Names specified;
  for (const std::string& line : lines_of(text)) {
    if (!line.starts_with("  '-") && !line.starts_with("  '*-")) continue;
    const size_t start = line.find('-');
    const size_t end = line.find_first_of("=[", start);
    const std::string name = line.substr(start, end - start);
    specified.insert(name);
    const OptionEntry* o = name.size() == 2 ? host::find_short_option(name[1])
                                           : host::find_option(name.substr(2));
    ASSERT_NE(o, nullptr) << line;
    EXPECT_EQ(line[end] == '=', host::takes_value(*o) && name.size() > 2) << line;
    EXPECT_EQ(line[3] == '*', o->repeatable && name.size() > 2) << line;
    const std::vector<std::string> words = host::option_words(*o);
    std::string listed;
    for (const std::string& w : words) listed += (listed.empty() ? "" : " ") + w;
    const std::string action = !words.empty() ? ":(" + listed + ")"
                               : o->value == host::OptionValue::kFile      ? ":_files"
                               : o->value == host::OptionValue::kDirectory ? ":_files -/"
                               : o->value == host::OptionValue::kText      ? ": "  // nothing
                                                                           : "]";
    EXPECT_TRUE(line.ends_with(action + "' \\")) << line;
  }
  Names want;
  for (const OptionEntry& o : kOptions) {
    want.insert("--" + std::string(o.name));
    if (o.short_name != '\0') want.insert(std::string("-") + o.short_name);
  }
  EXPECT_EQ(specified, want);
  EXPECT_NE(text.find("'1:month:(1 2 3 4 5 6 7 8 9 10 11 12)'"), std::string::npos);
}

// The README's option table is written for its readers, beside the table:
// its first column names every option with its value as --help does.
TEST(OptionFiles, ReadmeTableNamesEveryOptionWithItsValues) {
  const std::vector<std::string> lines =
      lines_of(file_text(std::string(TEST_SOURCE_DIR) + "/../../README.md"));
  Names terms;
  bool in_section = false;
  for (const std::string& line : lines) {
    if (line.starts_with("## ")) in_section = line == "## Host options";
    if (!in_section || !line.starts_with("| `-")) continue;
    // "| `--rows=25\|20`, `--function-key-row` | text-screen lines |"
    const std::string first = replaced(line.substr(2, line.find(" | ", 2) - 2), "\\|", "|");
    for (std::string term : split(first, ", ")) {
      ASSERT_TRUE(term.size() > 2 && term.front() == '`' && term.back() == '`') << line;
      terms.insert(term.substr(1, term.size() - 2));
    }
  }
  EXPECT_EQ(terms, every_term());
}

}  // namespace
