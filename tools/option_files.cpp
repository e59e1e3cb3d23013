// option_files: the files the host option table (host/option_table.h) makes
// at build time, so that none of them keeps a copy of its own:
//   option_files man TEMPLATE OUT   the man page's scdoc source: TEMPLATE with
//                                   its line @HOST_OPTION_LIST@ replaced by the list
//   option_files bash OUT           the bash completion
//   option_files zsh OUT            the zsh completion
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/option_table.h"
#include "tools/write_whole.h"

namespace {

using host::kOptions;
using host::OptionEntry;
using host::OptionValue;

// Both completions offer these for the month argument: bash splits the string at blanks through
// compgen -W, zsh puts it in a parenthesised choice list.
const char* const kMonths = "1 2 3 4 5 6 7 8 9 10 11 12";

// The separator goes in only once text holds something, so {"25", "20"} with "|" gives "25|20" and
// an empty list gives an empty string.
std::string joined(const std::vector<std::string>& words, const std::string& between) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : between) + w;
  return text;
}

// The option as a man-page heading names it: *--rows=*_25_|_20_, *-h*, *--help*.
std::string man_term(const OptionEntry& o) {
  std::string term;
  if (o.short_name != '\0') term += std::string("*-") + o.short_name + "*, ";
  if (!host::takes_value(o)) return term + "*--" + std::string(o.name) + "*";
  term += "*--" + std::string(o.name) + "=*";
  if (o.value == OptionValue::kWord) {
    std::vector<std::string> words;
    for (const std::string& w : host::option_words(o)) words.push_back("_" + w + "_");
    return term + joined(words, "|");
  }
  // A number is shown by its placeholder here, like a file, directory or text, although the
  // completions offer option_words for it too.
  return term + "_" + std::string(o.placeholder) + "_";
}

// Table order matters: an entry with empty man text joins the heading of the nearest earlier entry
// that has text. With text on A and none on B and C, the heading is "A, B, C"; the outer loop then
// skips B and C. An entry without text at the head of the table would appear nowhere.
std::string man_list() {
  std::string text;
  for (size_t i = 0; i < std::size(kOptions); ++i) {
    if (kOptions[i].man.empty()) continue;  // said with the option before it
    std::string heading = man_term(kOptions[i]);
    for (size_t j = i + 1; j < std::size(kOptions) && kOptions[j].man.empty(); ++j)
      heading += ", " + man_term(kOptions[j]);
    text += (text.empty() ? "" : "\n") + heading + "\n\t" + std::string(kOptions[i].man) + "\n";
  }
  return text;
}

// The output is touched only after the template has been read and its mark found exactly once, so
// a bad template leaves an earlier page as it was.
bool man_page(const std::string& template_path, const std::string& out) {
  std::ifstream in(template_path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "option_files: cannot read %s\n", template_path.c_str());
    return false;
  }
  std::ostringstream text;
  // An empty template leaves the page empty, and the search for the mark then rejects it.
  text << in.rdbuf();
  std::string page = text.str();
  // The line end belongs to the mark because man_list ends its text with one of its own; without
  // it the page would gain an extra blank line. A mark at the very end of the template with no
  // newline counts as absent.
  const std::string mark = "@HOST_OPTION_LIST@\n";
  const size_t at = page.find(mark);
  if (at == std::string::npos || page.find(mark, at + 1) != std::string::npos) {
    std::fprintf(stderr, "option_files: %s has no line %s, or more than one\n",
                 template_path.c_str(), "@HOST_OPTION_LIST@");
    return false;
  }
  page.replace(at, mark.size(), man_list());
  if (tools::write_whole(out, page)) return true;
  std::fprintf(stderr, "option_files: cannot write %s\n", out.c_str());
  return false;
}

// write_whole reports nothing itself, so the message comes from here and main turns the result
// into the exit status.
bool written(const std::string& out, const std::string& text) {
  if (tools::write_whole(out, text)) return true;
  std::fprintf(stderr, "option_files: cannot write %s\n", out.c_str());
  return false;
}

// Every spelling of every option, as a completion offers it ("--rows=").
std::vector<std::string> offered_names() {
  std::vector<std::string> names;
  for (const OptionEntry& o : kOptions) {
    if (o.short_name != '\0') names.push_back(std::string("-") + o.short_name);
    // The bash script looks for this trailing "=" to suppress the blank after a completed name, so
    // the value can be typed straight on.
    names.push_back("--" + std::string(o.name) + (host::takes_value(o) ? "=" : ""));
  }
  return names;
}

// One pass over the table fills two parts of the script: with_value, the names whose next word is
// a value, and value_cases, what to offer for each. At least one option must take a value, since
// bash rejects an empty case pattern.
std::string bash_completion() {
  std::vector<std::string> with_value;
  std::string value_cases;
  for (const OptionEntry& o : kOptions) {
    if (!host::takes_value(o)) continue;
    const std::string name = "--" + std::string(o.name);
    with_value.push_back(name);
    std::string action;
    switch (o.value) {
      case OptionValue::kWord:
      case OptionValue::kNumber:
        // The words go in unescaped between single quotes and compgen splits them at blanks, so a
        // table word may hold neither a quote nor a blank.
        action = "COMPREPLY=($(compgen -W '" + joined(host::option_words(o), " ") + "' -- \"$cur\"))";
        break;
      case OptionValue::kFile: action = "_filedir"; break;
      case OptionValue::kDirectory: action = "_filedir -d"; break;
      case OptionValue::kText: action = ":"; break;  // nothing to offer
      case OptionValue::kNone: break;
    }
    value_cases += "      " + name + ") " + action + " ;;\n";
  }
  // In the script, "--rows" followed by the cursor makes i + 1 equal cword, so its values are
  // offered. In "--rows 25" and then the cursor, the loop steps over 25 and goes on to names or
  // months. "--rows=25" stays one word and matches no pattern, so the word after it is not
  // skipped.
  return "# bash completion for rukosa98 and rukosa98p: the host options, their values\n"
         "# and the month. Made at build time from host/option_table.h.\n"
         "_rukosa98() {\n"
         "  local cur prev words cword split\n"
         "  _init_completion -s || return\n"
         "  # The option whose value is completed: the one before \"=\", or one\n"
         "  # alone in its word whose value is the next word (never a bare \"--\").\n"
         "  local option= i\n"
         "  $split && option=$prev\n"
         "  for ((i = 1; i < cword; i++)); do\n"
         "    case ${words[i]} in\n"
         "      --) return ;;  # after a bare \"--\" every word is the program's\n"
         "      " + joined(with_value, " | ") + ")\n"
         "        if ((i + 1 == cword)); then\n"
         "          option=${words[i]}\n"
         "        elif [[ ${words[i + 1]} != -- ]]; then\n"
         "          ((i++))\n"
         "        fi ;;\n"
         "    esac\n"
         "  done\n"
         "  if [[ -n $option ]]; then\n"
         "    case $option in\n" +
         value_cases +
         "    esac\n"
         "    return\n"
         "  fi\n"
         "  if [[ $cur == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W '" + joined(offered_names(), " ") + "' -- \"$cur\"))\n"
         "    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace\n"
         "    return\n"
         "  fi\n"
         "  COMPREPLY=($(compgen -W '" + kMonths + "' -- \"$cur\"))\n"
         "}\n"
         "complete -F _rukosa98 rukosa98 rukosa98p\n";
}

// text inside a single-quoted zsh word, with the characters _arguments
// reads in a entry (brackets, colons, backslashes) taken literally.
std::string zsh_spec_text(std::string_view text) {
  std::string out;
  for (char c : text) {
    // A single-quoted shell word cannot hold a quote, so this closes the word, adds an escaped
    // quote and opens it again.
    if (c == '\'') out += "'\\''";
    else if (c == '[' || c == ']' || c == ':' || c == '\\') out += std::string("\\") + c;
    else out += c;
  }
  return out;
}

std::string zsh_completion() {
  std::string entries;
  for (const OptionEntry& o : kOptions) {
    // These brackets delimit the explanation for _arguments, so they are added after the escaping,
    // not passed through it.
    const std::string explanation = "[" + zsh_spec_text(o.help) + "]";
    // A leading "*" tells _arguments to go on offering the option after it has been given once.
    std::string entry = o.repeatable ? "*" : "";
    if (o.short_name != '\0')
      entries += "  '-" + std::string(1, o.short_name) + explanation + "' \\\n";
    entry += "--" + std::string(o.name);
    if (host::takes_value(o)) {
      // "--name=": the value after "=" or as the next word.
      entry += "=" + explanation + ":" + zsh_spec_text(host::option_value_text(o)) + ":";
      switch (o.value) {
        case OptionValue::kWord:
        case OptionValue::kNumber:
          // Parentheses make a fixed choice list, as in "(25 20)". These words skip zsh_spec_text,
          // so they must not hold quotes or parentheses.
          entry += "(" + joined(host::option_words(o), " ") + ")";
          break;
        case OptionValue::kFile: entry += "_files"; break;
        case OptionValue::kDirectory: entry += "_files -/"; break;
        case OptionValue::kText: entry += " "; break;  // its description, nothing offered
        case OptionValue::kNone: break;
      }
    } else {
      entry += explanation;
    }
    // Each entry ends in a backslash and newline to continue the _arguments command; the month
    // entry has none and so must stay last.
    entries += "  '" + entry + "' \\\n";
  }
  return std::string(
             "#compdef rukosa98 rukosa98p\n"
             "# zsh completion for rukosa98 and rukosa98p: the host options, their values\n"
             "# and the month. Made at build time from host/option_table.h.\n"
             "_arguments -S \\\n") +
         entries + "  '1:month:(" + kMonths + ")'\n";
}

}  // namespace

// Both the mode and the number of arguments must match, or the usage is printed with status 2.
// Status 1 means that a file could not be read or written, or that the template's mark was wrong.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "man") return man_page(args[1], args[2]) ? 0 : 1;
  if (args.size() == 2 && args[0] == "bash") return written(args[1], bash_completion()) ? 0 : 1;
  if (args.size() == 2 && args[0] == "zsh") return written(args[1], zsh_completion()) ? 0 : 1;
  std::fprintf(stderr, "usage: option_files man TEMPLATE OUT | bash OUT | zsh OUT\n");
  return 2;
}
