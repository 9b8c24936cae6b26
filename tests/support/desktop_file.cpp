/*
 * Reads desktop entry text in two steps that undo separate layers of escaping. The first collects
 * the main group's keys with backslash escapes resolved; the second splits a command value so
 * resolved into arguments. In the file, "a\\$b" becomes "a\$b" after the first and a$b after the
 * second. Both give nullopt for text they refuse.
 */
#include "tests/support/desktop_file.h"

namespace testsupport {

std::optional<std::map<std::string, std::string>> DesktopEntryKeys(std::string_view text) {
  std::map<std::string, std::string> keys;
  bool in_entry = false, seen = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a last LF, end + 1 would wrap to 0 and the loop would never finish.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      in_entry = line == "[Desktop Entry]";
      seen = seen || in_entry;
      continue;
    }
    if (!in_entry) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    std::string value;
    const std::string_view raw = line.substr(eq + 1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\' || i + 1 == raw.size()) {
        value += raw[i];
        continue;
      }
      const char next = raw[++i];
      value += next == 's'   ? ' '
               : next == 'n' ? '\n'
               : next == 't' ? '\t'
               : next == 'r' ? '\r'
                             : next;
    }
    // A repeated key keeps its last value; spaces around '=' stay in the key and value.
    keys[std::string(line.substr(0, eq))] = value;
  }
  if (!seen) return std::nullopt;
  return keys;
}

std::optional<std::vector<std::string>> ExecArguments(std::string_view exec) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < exec.size()) {
    if (exec[i] == ' ') {
      ++i;
      continue;
    }
    std::string arg;
    if (exec[i] == '"') {
      for (++i;; ++i) {
        if (i >= exec.size()) return std::nullopt;
        if (exec[i] == '"') break;
        // A backslash before other characters stays in the argument.
        if (exec[i] == '\\' && i + 1 < exec.size() &&
            std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos)
          ++i;
        arg += exec[i];
      }
      ++i;
      if (i < exec.size() && exec[i] != ' ') return std::nullopt;
    } else {
      for (; i < exec.size() && exec[i] != ' '; ++i) {
        if (exec[i] == '"') return std::nullopt;
        arg += exec[i];
      }
    }
    // Field codes; %% is a per cent sign.
    std::string plain;
    // Quoted arguments pass here too: 100%% gives 100%, while %f or a lone final % refuses the
    // whole command.
    for (std::size_t k = 0; k < arg.size(); ++k) {
      if (arg[k] != '%') {
        plain += arg[k];
      } else if (k + 1 < arg.size() && arg[k + 1] == '%') {
        plain += '%';
        ++k;
      } else {
        return std::nullopt;
      }
    }
    // An argument written "" is kept as an empty string.
    args.push_back(plain);
  }
  return args;
}

}  // namespace testsupport
