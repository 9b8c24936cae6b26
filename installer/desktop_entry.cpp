// The Karvelo launcher's text and the quoting rules of desktop entries and
// of the shell.
#include "installer/desktop_entry.h"

#include <cstdint>

namespace installer {

namespace {

// Characters that make an Exec argument need quotes.
constexpr std::string_view kExecReserved = " \t\n\"'\\><~|&;$*?#()`";

// Characters a shell word may hold unquoted (bytes of UTF-8 beyond ASCII
// mean nothing to the shell either).
bool ShellPlain(unsigned char c) {
  if (c >= 0x80) return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // Characters left out of this list push a word into quotes. '~' is one of them, since a shell
  // would expand it at the start of a word.
  return std::string_view("_-./:=@%+,").find(static_cast<char>(c)) != std::string_view::npos;
}

// Well-formed UTF-8 without control characters but line break, tab and
// carriage return: what a desktop entry's value can carry.
bool Writable(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      // Line break, tab and carriage return pass because EscapedValue later writes them as
      // two-character escapes that stay on one line.
      if ((c < 0x20 && c != '\n' && c != '\t' && c != '\r') || c == 0x7F) return false;
      ++i;
      continue;
    }
    std::size_t extra = 0;
    std::uint32_t code = 0, least = 0;
    // The lead byte gives the number of continuation bytes (extra), its own payload bits (code),
    // and the smallest code point that needs this length (least).
    if ((c & 0xE0) == 0xC0) {
      extra = 1, code = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, code = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, code = c & 0x07, least = 0x10000;
    } else {
      return false;
    }
    // The bytes left include the lead byte, so a whole sequence needs at least extra + 1 of them.
    // A text cut inside a character is refused here, before text[i + k] could read past its end.
    if (text.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: D0 9A gives 0x10, then 0x10 << 6 | 0x1A = 0x41A, the
      // letter К.
      code = code << 6 | (next & 0x3F);
    }
    // Refuses overlong forms (C0 AF decodes to 0x2F, below 0x80), codes past the end of Unicode,
    // and the surrogate range, which UTF-8 may not carry.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    if (code >= 0x80 && code < 0xA0) return false;  // the C1 control characters
    i += extra + 1;
  }
  return true;
}

// The result is a view into the caller's text, valid only as long as that text. A carriage return
// is dropped only at the end, so lines ending in CR LF compare like those ending in LF.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

// This is the inner of two layers: the finished Exec line still goes through EscapedValue. The
// argument a b$ becomes "a b\$" here and "a b\\$" in the file.
std::string ExecArgument(std::string_view argument) {
  // An empty argument is quoted too, as "", because otherwise it would vanish from the command
  // line.
  const bool quote =
      argument.empty() || argument.find_first_of(kExecReserved) != std::string_view::npos;
  std::string out;
  if (quote) out += '"';
  for (char c : argument) {
    // '%' is not in kExecReserved, so it is doubled whether or not quotes are added: 50% becomes
    // 50%% without any.
    if (c == '%') {
      out += "%%";
      continue;
    }
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
  }
  if (quote) out += '"';
  return out;
}

// Goes over a complete value exactly once, after any quoting. One backslash in an argument is two
// after ExecArgument and four after this.
std::string EscapedValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<std::string> KarveloLauncher(const HostCommand& command,
                                           const std::string& working_dir) {
  // env would take a program whose path holds '=' for one more setting.
  if (command.argv.empty() || command.argv.front().find('=') != std::string::npos ||
      !Writable(working_dir))
    return std::nullopt;
  // env reads the leading NAME=value words as settings and the first other word as the program, so
  // the settings must all come before argv.
  std::string exec = "env KVALIKS_DISPLAY=window";
  for (const auto& [name, value] : command.env) {
    if (!Writable(name) || !Writable(value)) return std::nullopt;
    // Name and value are quoted together as one argument, so a value with spaces stays a single
    // setting.
    exec += ' ' + ExecArgument(name + '=' + value);
  }
  for (const std::string& argument : command.argv) {
    if (!Writable(argument)) return std::nullopt;
    exec += ' ' + ExecArgument(argument);
  }
  std::string text;
  text += "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Version=1.4\n";
  text += "Name=Сбор результатов (КВАЛИКС)\n";
  text += "Name[en]=Results collector (KVALIKS)\n";
  text += "GenericName=Сбор результатов тестирования\n";
  text += "GenericName[en]=Test results collector\n";
  text +=
      "Comment=Переносит результаты тестирования с дискеты или флешки (диск A:) в общий файл "
      "результатов преподавателя\n";
  text +=
      "Comment[en]=Moves pupils' test results from a floppy disk or USB stick (drive A:) into "
      "the teacher's central results file\n";
  // Exec is quoted word by word and then escaped as a whole, while Path is a plain string value:
  // it gets the escaping but neither quotes nor doubled '%'.
  text += "Exec=" + EscapedValue(exec) + "\n";
  text += "Path=" + EscapedValue(working_dir) + "\n";
  text += "Icon=kvaliks-karvelo\n";
  text += "Terminal=false\n";
  text += "Categories=Education;\n";
  text += "Keywords=КВАЛИКС;Karvelo;тест;результаты;дискета;KVALIKS;test;results;floppy;\n";
  // The mark must stay inside the [Desktop Entry] group. If another group header came before it,
  // IsOurLauncher would not know the file again and it would never be replaced.
  text += std::string(kLauncherMark) + "\n";
  return text;
}

std::string ShellWord(std::string_view word) {
  // An empty word is not plain: it comes out as '' so that the shell still sees an argument.
  bool plain = !word.empty();
  for (char c : word) plain = plain && ShellPlain(static_cast<unsigned char>(c));
  if (plain) return std::string(word);
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and a new one opened: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

bool IsOurLauncher(std::string_view text) {
  bool in_entry = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    // The last line may lack a line break; then the whole rest is consumed, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.starts_with('[')) {
      // Any other group header switches this off again, so the mark counts only in its own group.
      in_entry = line == "[Desktop Entry]";
      continue;
    }
    const std::size_t eq = line.find('=');
    if (!in_entry || eq == std::string_view::npos) continue;
    const std::string_view mark = kLauncherMark;
    const std::size_t mark_eq = mark.find('=');
    // Key and value are compared separately and trimmed, so spaces around '=' do not matter. The
    // value must match exactly, case included.
    if (Trimmed(line.substr(0, eq)) == mark.substr(0, mark_eq) &&
        Trimmed(line.substr(eq + 1)) == mark.substr(mark_eq + 1))
      return true;
  }
  return false;
}

}  // namespace installer
