// The suite's own style of captions, painted by an optional library. Without it captions stay plain.
#pragma once

#include "host/message_port.h"

class CCaptionPainter {
public:
    /// The first painter of the process loads the library.
    CCaptionPainter();
    CCaptionPainter(const CCaptionPainter&) = delete;
    CCaptionPainter& operator=(const CCaptionPainter&) = delete;
    ~CCaptionPainter() { Uninstall(); }

    /// Does nothing while it is installed.
    void Install(HWND window, HWND mainWindow, HWND clientWindow, std::string_view caption);
    void Uninstall();

private:
    uint32_t installHandle_ = 0;
};
