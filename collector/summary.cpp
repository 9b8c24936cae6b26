// The word Karvelo leaves after its end, outside the PC's screen: a teacher
// collecting thirty floppies sees what the run did, and where it went.
#include <filesystem>
#include <string>

#include "collector/karvelo.h"

namespace karvelo {

namespace {

// A host path as the teacher can find it from anywhere: absolute, or as it
// stands where the working directory cannot be had.
std::string Shown(const std::filesystem::path& host) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(host, error);
  return (error ? host : absolute).string();
}

}  // namespace

std::string CollectionSummary() {
  const KarveloState& s = TheKarvelo();
  if (s.floppies_collected == 0) return {};
  std::string text = "Karvelo: собрано дискет: " + std::to_string(s.floppies_collected) +
                     ", записей: " + std::to_string(s.records_collected) + ".\n";
  text += "Центральный файл результатов: " + Shown(s.target.HostPath()) + "\n";
  for (const std::filesystem::path& kept : s.kept_floppies)
    text += "Скопирован, но не удалён (при повторном сборе его записи добавятся ещё раз): " +
            Shown(kept) + "\n";
  return text;
}

}  // namespace karvelo
