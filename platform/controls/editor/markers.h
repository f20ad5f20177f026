// The markers of the lines, and what an edit does to them.
#pragma once

#include "controls/editor/interfaces.h"

#include <functional>
#include <map>
#include <vector>

namespace editor {

/// An edit, in lines: it replaced text from somewhere in `firstLine` to somewhere in `lastLine`.
struct LineEdit {
    int32_t firstLine;
    int32_t lastLine;
    /// By how many lines the text grew.
    int32_t growth;
    /// Whether some of the first line stands before the edit, and some of the last behind it.
    bool keepsFirstLine;
    bool keepsLastLine;

    /// Nothing for a line that was deleted.
    std::optional<int32_t> newNumberOf(int32_t line) const;
};

struct MarkerLook {
    /// Nothing for the picture.
    std::optional<MarkerKind> kind;
    COLORREF pictureColour = 0;
};

struct Marker {
    MarkerLook look;
    int32_t line;
    int32_t lineCount = 1;
    bool disabled = false;

    bool covers(int32_t other) const { return other >= line && other - line < lineCount; }
};

class Markers final : public IRaVizMarkerView {
public:
    Markers(std::function<int32_t()> lineCount, std::function<void()> repaint)
        : lineCount_(std::move(lineCount)), repaint_(std::move(repaint))
    {
    }

    /// In the order in which they are painted over each other.
    std::vector<Marker> onLine(int32_t line) const;

    void follow(const LineEdit& edit);
    void loseAll();

    MarkerKindId CreateMarkerKind(MarkerKind kind) override;
    MarkerKindId CreatePictureMarkerKind(COLORREF colour) override;
    MarkerId AddMarker(MarkerKindId kind, Position position) override;
    MarkerId AddRangeMarker(MarkerKindId kind, Range range) override;
    HRESULT SetMarkerDisabled(MarkerId marker, bool disabled) override;
    HRESULT MoveMarker(MarkerId marker, int32_t line) override;
    HRESULT RemoveMarker(MarkerId marker) override;
    void EnableTracking(bool on) override { tracking_ = on; }
    std::optional<int32_t> GetMarkerLine(MarkerId marker) const override;
    void Advise(IRaVizMarkerViewEvents* listener) override { listener_ = listener; }

private:
    bool isLine(int32_t line) const { return line >= 1 && line <= lineCount_(); }
    void renumber(const std::function<std::optional<int32_t>(int32_t)>& newNumberOf);

    std::function<int32_t()> lineCount_;
    std::function<void()> repaint_;
    std::vector<MarkerLook> kinds_;
    std::map<MarkerId, Marker> markers_;
    MarkerId lastId_ = 0;
    bool tracking_ = false;
    IRaVizMarkerViewEvents* listener_ = nullptr;
};

} // namespace editor
