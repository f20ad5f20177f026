#include "base/timing_trace.h"

#include "host/time_stamp.h"

#include <fmt/core.h>

#include <algorithm>
#include <fstream>

namespace {

class TimingTrace {
public:
    void open(const char* fileName)
    {
        depth_ = 0;
        file_ = std::ofstream(fileName, std::ios::app);
    }

    void start(uint32_t& time, const char* text)
    {
        ++depth_;
        if (!file_.is_open())
            return;
        writeLine(fmt::format("anf: {} ", text));
        time = clock();
    }

    void end(uint32_t& time, const char* text)
    {
        if (file_.is_open()) {
            time = clock() - time;
            writeLine(fmt::format("end: {} : {:10.3f} sec", text, time / 1000.0));
        }
        --depth_;
    }

    void note(const char* text) { writeLine(fmt::format("txt: {} ", text)); }
    void close() { file_.close(); }

private:
    static uint32_t clock()
    {
        constexpr uint32_t kClockOffset = 640'192'512;
        return static_cast<uint32_t>(host::now()) + kClockOffset;
    }

    void writeLine(const std::string& line)
    {
        if (file_.is_open())
            file_ << std::string(2 * std::max(depth_ - 1, 0), ' ') << line << '\n';
    }

    std::ofstream file_;
    int32_t depth_ = 0;
};

} // namespace

void rgDoTime(uint32_t& time, const char* text, RG_DOTIME_FLAG flag)
{
    static TimingTrace trace;
    text = text ? text : "";
    switch (flag) {
    case RG_DOTIME_FLAG::Open: return trace.open(text);
    case RG_DOTIME_FLAG::Start: return trace.start(time, text);
    case RG_DOTIME_FLAG::End: return trace.end(time, text);
    case RG_DOTIME_FLAG::Text: return trace.note(text);
    case RG_DOTIME_FLAG::Close: return trace.close();
    }
}
