/*
 * Composes one progress line from a bar state and a width, without keeping anything between calls.
 * RenderBar collects the figures after the bar as pieces with a drop order, then retries with
 * fewer of them until a usable bar fits. Widths are measured in columns, so wide characters in
 * names count correctly.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <vector>

#include "CliText.h"
#include "TerminalText.h"
#include "TextFormat.h"
#include "UnitTools.h"

namespace {

constexpr int kShortestName = 8, kShortestBar = 6, kLongestBar = 50;

}  // namespace

// Negative times count as zero. The cut to eight characters leaves whole seconds.
std::string ClockText(double seconds) {
    return TPFTools::TimeText(int64_t(std::max(0.0, seconds) * 1e6)).substr(0, 8);
}

std::string RenderBar(const TBarState& bar, int columns) {
    const int room = std::max(columns - 1, 1);
    if (bar.Percent < 0) {
        const std::string waiting = std::string(": ") + Say("waiting", "等待中");
        return CutToColumns(
            ShortenMiddle(bar.Name, std::max(kShortestName, room - TextColumns(waiting))) + waiting,
            room);
    }
    // In the order shown; each piece knows when it is given up.
    struct TPiece {
        std::string Text;
        int DropOrder;  // lower goes first
    };
    std::vector<TPiece> pieces = {{FormatText(" %3d%%", bar.Percent), 99}};
    if (bar.FramesPerSecond > 0)
        pieces.push_back({FormatText(Say("  %d fps", "  %d 帧/秒"), bar.FramesPerSecond), 1});
    pieces.push_back(
        {FormatText(Say("  %s elapsed", "  已用 %s"), ClockText(bar.ElapsedSeconds).c_str()), 0});
    if (bar.LeftSeconds >= 0)
        pieces.push_back(
            {FormatText(Say("  %s left", "  剩余 %s"), ClockText(bar.LeftSeconds).c_str()), 2});

    const int nameColumns = std::max(TextColumns(bar.Name), bar.NameColumns);
    // Each pass gives up one more piece. The percentage, with order 99, stays in every pass, and
    // the pass with dropped at 3 always returns.
    for (int dropped = 0;; ++dropped) {
        std::string tail;
        for (const TPiece& piece : pieces)
            if (piece.DropOrder >= dropped) tail += piece.Text;
        const int fixed = 3 + TextColumns(tail);  // " [" and "]"
        // The name may take up to half of what the figures leave. With room 79, a name of 10
        // columns and the tail "  50%  00:00:10 elapsed" of 23, fixed is 26, the name keeps 10 and
        // the bar gets 43.
        int name = std::min(nameColumns, std::max(kShortestName, (room - fixed) / 2));
        int width = std::min(kLongestBar, room - fixed - name);
        if (width < kShortestBar && dropped < 3) continue;
        // With nothing left to give up, the name yields to a short bar, then the bar goes.
        name = std::max(0, std::min(name, room - fixed - kShortestBar));
        width = std::min(kLongestBar, room - fixed - name);
        std::string line = ShortenMiddle(bar.Name, name);
        line += std::string(size_t(std::max(0, name - TextColumns(line))), ' ');
        if (width >= 1) {
            // Rounds down, so the bar is full only at 100: 50 percent of 43 cells fills 21.
            const int filled = std::clamp(bar.Percent, 0, 100) * width / 100;
            line += " [" + std::string(size_t(filled), '#') +
                    std::string(size_t(width - filled), '.') + "]";
        }
        return CutToColumns(line + tail, room);
    }
}
