// The word Karvelo leaves after its end, outside the PC's screen: a teacher
// collecting thirty floppies sees what the run did, and where it went.
#include <filesystem>
#include <string>

#include "collector/karvelo.h"

namespace karvelo {

std::string CollectionSummary() {
  const KarveloState& s = TheKarvelo();
  if (s.floppies_collected == 0) return {};
  std::string text = "Karvelo: собрано дискет: " + std::to_string(s.floppies_collected) +
                     ", записей: " + std::to_string(s.records_collected) + ".\n";
  std::error_code error;
  const std::filesystem::path central = std::filesystem::absolute(s.target.HostPath(), error);
  text +=
      "Центральный файл результатов: " + (error ? s.target.HostPath() : central).string() + "\n";
  for (const std::string& kept : s.kept_floppies)
    text += "Скопирован, но не удалён (при повторном сборе его записи добавятся ещё раз): " + kept +
            "\n";
  return text;
}

}  // namespace karvelo
