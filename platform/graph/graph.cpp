// Start-up, modes, pages and the drawing settings.
#include "platform/graph/graph.h"

#include "platform/dos/files.h"

#include "platform/graph/draw.h"
#include "platform/input/mouse.h"
#include "platform/poll.h"

namespace pc {

using graph::Lib;

namespace {
// Indexed by line style 0 to 3; style 4 takes the caller's pattern instead. Bit 15 is the first
// pixel, so 0xCCCC draws two pixels on, two off.
constexpr std::uint16_t kStylePatterns[4] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

int PageCount() {
  return Lib().mode == kEgaLo ? 4 : 2;
}

// The library's settings after InitGraph and SetGraphMode; installed fonts
// stay installed.
void DefaultSettings() {
  // The mode, the directory and the pending result are left as they are, so an unread error
  // outlives a mode change.
  GraphLibState& g = Lib();
  g.active_page = 0;
  g.visual_page = 0;
  g.cp_x = g.cp_y = 0;
  g.colour = 15;
  g.line_style = kSolidLn;
  g.line_pattern = 0xFFFF;
  g.thickness = kNormWidth;
  g.fill_style = kSolidFill;
  g.fill_colour = 15;
  g.user_pattern.fill(0xFF);
  g.font = kDefaultFont;
  g.direction = kHorizDir;
  g.size = 1;
  g.mult_x = g.div_x = g.mult_y = g.div_y = 1;
  g.stroke_font = 0;
}

void ClearPlanes() {
  EgaState& e = graph::Ega();
  for (auto& plane : e.planes) plane.fill(0);
  e.latches.fill(0);
  ++e.generation;
}

// Shared by InitGraph and SetGraphMode, which check the mode first; nothing is checked here.
void EnterMode(int mode) {
  Lib().mode = mode;
  RestoreDriverRegisters();
  ClearPlanes();
  DefaultSettings();
  ++TheHardware().video_generation;
}
}  // namespace

namespace graph {

// Drawing calls start here and give up on false, leaving kGrNoInitGraph for GraphResult.
bool BeginDrawing() {
  if (!TheHardware().graphics_active) {
    Lib().result = kGrNoInitGraph;
    return false;
  }
  RestoreDriverRegisters();
  return true;
}

int ScreenHeight() {
  return PageHeight(Lib());
}

void PassStopPoint() {
  GraphLibState& g = Lib();
  // Counted from the work done so far, not from the previous threshold, so one large piece of
  // drawing does not leave a backlog of stop points.
  g.next_stop_point = g.work + kStopPointWork;
  StopPoint();
}

}  // namespace graph

std::uint64_t DrawingWork() {
  return Lib().work;
}

// Every check comes before the first change of state, so a failed call alters only the result and
// driver; mode, the directory and any running graphics stay as they were.
void InitGraph(int& driver, int& mode, const ShortString& path) {
  GraphLibState& g = Lib();
  if (driver != kDetect && driver != kEgaDriver) {
    g.result = kGrInvalidDriver;
    driver = g.result;
    return;
  }
  // Detection ignores the mode passed in, so even an invalid one is accepted with kDetect.
  const int chosen = driver == kDetect ? kEgaHi : mode;
  if (chosen != kEgaLo && chosen != kEgaHi) {
    g.result = kGrInvalidMode;
    driver = g.result;
    return;
  }
  const std::filesystem::path dir =
      path.empty() ? std::filesystem::path(".") : std::filesystem::path(path.ToUtf8());
  if (!FindFileNoCase(dir, "EgaVga.Bgi"_cp)) {
    g.result = kGrFileNotFound;
    driver = g.result;
    return;
  }
  g.directory = dir;
  // Must follow the new directory, since a font that failed before is looked up there at its next
  // use. Fonts already loaded are kept.
  graph::RetryFailedFonts();
  // Read before the flag is set, so the mouse code learns whether graphics was already active.
  const bool was_graphics = TheHardware().graphics_active;
  TheHardware().graphics_active = true;
  MouseVideoModeChanged(was_graphics);
  EnterMode(chosen);
  driver = kEgaDriver;
  mode = chosen;
  g.result = kGrOk;
}

void SetGraphMode(int mode) {
  if (!TheHardware().graphics_active) {
    Lib().result = kGrNoInitGraph;
    return;
  }
  if (mode != kEgaLo && mode != kEgaHi) {
    Lib().result = kGrInvalidMode;
    return;
  }
  // Success does not reset the result: an earlier error stays until GraphResult reads it.
  EnterMode(mode);
}

int GetGraphMode() {
  return TheHardware().graphics_active ? Lib().mode : -1;
}

void CloseGraph() {
  // A second call does nothing, so the mouse code is not told of a change twice.
  if (!TheHardware().graphics_active) return;
  RestoreDriverRegisters();
  TheHardware().graphics_active = false;
  MouseVideoModeChanged(true);
  ++TheHardware().video_generation;
}

int GraphResult() {
  const int r = Lib().result;
  Lib().result = kGrOk;
  return r;
}

void ClearDevice() {
  if (!graph::BeginDrawing()) return;
  EgaState& e = graph::Ega();
  const std::uint32_t base = PageOffset(Lib().active_page);
  // Only the rows of the current mode are cleared, from the active page's offset: page 1 in mode 1
  // starts at 1 * 16384 * 2 = 32768.
  const std::size_t bytes = static_cast<std::size_t>(graph::ScreenHeight()) * kBytesPerLine;
  for (auto& plane : e.planes) std::fill_n(plane.begin() + base, bytes, std::uint8_t{0});
  ++e.generation;
  Lib().cp_x = Lib().cp_y = 0;
}

int GetMaxX() {
  return graph::kScreenWidth - 1;
}
int GetMaxY() {
  return graph::ScreenHeight() - 1;
}
int GetMaxColor() {
  return 15;
}

std::uint32_t PageOffset(int page) {
  return PageStart(Lib(), page);
}

void SetActivePage(int page) {
  if (page < 0 || page >= PageCount()) {
    Lib().result = kGrError;
    return;
  }
  // No generation step is needed, as the choice of page for drawing does not alter what is shown.
  Lib().active_page = page;
}

void SetVisualPage(int page) {
  if (page < 0 || page >= PageCount()) {
    Lib().result = kGrError;
    return;
  }
  Lib().visual_page = page;
  // The planes are unchanged but the picture shown is not, so this counts as a change.
  ++graph::Ega().generation;
}

int GetActivePage() {
  return Lib().active_page;
}
int GetVisualPage() {
  return Lib().visual_page;
}

void SetColor(int colour) {
  // Keeps the low four bits: 17 becomes 1 and -1 becomes 15.
  Lib().colour = colour & 15;
}
int GetColor() {
  return Lib().colour;
}

void SetLineStyle(int style, std::uint16_t pattern, int thickness) {
  // Checked before anything is stored; the range check also keeps the table index below within 0
  // to 3.
  if (style < kSolidLn || style > kUserBitLn ||
      (thickness != kNormWidth && thickness != kThickWidth)) {
    Lib().result = kGrError;
    return;
  }
  GraphLibState& g = Lib();
  g.line_style = style;
  g.line_pattern = style == kUserBitLn ? pattern : kStylePatterns[style];
  g.thickness = thickness;
}

void SetFillStyle(int pattern, int colour) {
  if (pattern < kEmptyFill || pattern > kUserFill) {
    Lib().result = kGrError;
    return;
  }
  Lib().fill_style = pattern;
  Lib().fill_colour = colour & 15;
}

void SetFillPattern(const FillPatternType& pattern, int colour) {
  // Stays stored when SetFillStyle picks another fill, so selecting kUserFill later brings it
  // back, until DefaultSettings makes it solid again.
  Lib().user_pattern = pattern;
  Lib().fill_style = kUserFill;
  Lib().fill_colour = colour & 15;
}

}  // namespace pc
