/*
 * Keeps the markers by id and moves them as the text changes. An edit arrives as a LineEdit, which
 * tells each marker's first line its new number or that it is gone; renumber applies that to the
 * whole map before it tells the listener. Changes that succeed ask for a repaint through the
 * callback.
 */
#include "controls/editor/markers.h"

#include <algorithm>

namespace editor {
namespace {

// A higher layer is painted later and so lies on top.
int layerOf(const Marker& marker)
{
    if (!marker.look.kind)
        return 1;
    switch (*marker.look.kind) {
    case MarkerKind::MonitoredRange: return 0;
    case MarkerKind::Breakpoint: return 2;
    case MarkerKind::MarkedLine: return 3;
    case MarkerKind::CurrentStatement: return 4;
    }
    return 0;
}

} // namespace

std::optional<int32_t> LineEdit::newNumberOf(int32_t line) const
{
    // Replacing within lines, also within many at once, leaves each line where it is.
    if (growth == 0 || line < firstLine || (line == firstLine && keepsFirstLine))
        return line;
    if (line > lastLine || (line == lastLine && keepsLastLine))
        return line + growth;
    return std::nullopt;
}

std::vector<Marker> Markers::onLine(int32_t line) const
{
    std::vector<Marker> found;
    for (const auto& [id, marker] : markers_) {
        if (marker.covers(line))
            found.push_back(marker);
    }
    std::ranges::sort(found, {}, layerOf);
    return found;
}

void Markers::renumber(const std::function<std::optional<int32_t>(int32_t)>& newNumberOf)
{
    std::vector<MarkerId> changed;
    for (auto entry = markers_.begin(); entry != markers_.end();) {
        const std::optional<int32_t> line = newNumberOf(entry->second.line);
        // An empty result differs from every number, so deleted markers are reported too.
        if (line != entry->second.line)
            changed.push_back(entry->first);
        entry->second.line = line.value_or(0);
        entry = line ? std::next(entry) : markers_.erase(entry);
    }
    // Only now, because a listener may add and remove markers.
    for (MarkerId id : changed) {
        // Tested anew for each marker, as a listener may switch tracking off or end its events
        // meanwhile.
        if (tracking_ && listener_)
            listener_->OnMarkerChanged(id);
    }
    if (!changed.empty())
        repaint_();
}

void Markers::follow(const LineEdit& edit)
{
    renumber([&](int32_t line) { return edit.newNumberOf(line); });
}

void Markers::loseAll()
{
    // The kinds and lastId_ stay, so kind ids remain valid and old marker ids are not given out
    // again.
    renumber([](int32_t) { return std::nullopt; });
}

MarkerKindId Markers::CreateMarkerKind(MarkerKind kind)
{
    // An id is the index plus one, which keeps 0 free for failure; kinds are never removed, or
    // later ids would shift.
    kinds_.push_back({kind});
    return static_cast<MarkerKindId>(kinds_.size());
}

MarkerKindId Markers::CreatePictureMarkerKind(COLORREF colour)
{
    kinds_.push_back({std::nullopt, colour});
    return static_cast<MarkerKindId>(kinds_.size());
}

MarkerId Markers::AddMarker(MarkerKindId kind, Position position)
{
    return AddRangeMarker(kind, {position, position});
}

MarkerId Markers::AddRangeMarker(MarkerKindId kind, Range range)
{
    if (kind == 0 || kind > kinds_.size() || !isLine(range.start.line))
        return 0;
    const int32_t lastLine = std::max(range.end.line, range.start.line);
    markers_.emplace(++lastId_, Marker{kinds_[kind - 1], range.start.line, lastLine - range.start.line + 1});
    repaint_();
    return lastId_;
}

HRESULT Markers::SetMarkerDisabled(MarkerId marker, bool disabled)
{
    if (!markers_.contains(marker))
        return E_INVALIDARG;
    markers_.at(marker).disabled = disabled;
    repaint_();
    return S_OK;
}

HRESULT Markers::MoveMarker(MarkerId marker, int32_t line)
{
    if (!markers_.contains(marker) || !isLine(line))
        return E_INVALIDARG;
    markers_.at(marker).line = line;
    repaint_();
    return S_OK;
}

HRESULT Markers::RemoveMarker(MarkerId marker)
{
    if (markers_.erase(marker) == 0)
        return E_INVALIDARG;
    repaint_();
    return S_OK;
}

std::optional<int32_t> Markers::GetMarkerLine(MarkerId marker) const
{
    const auto found = markers_.find(marker);
    return found == markers_.end() ? std::nullopt : std::optional(found->second.line);
}

} // namespace editor
