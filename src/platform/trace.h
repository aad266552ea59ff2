#pragma once
// QUILLO_TRACE=<file>: what happened on the caller's line, one line an event
// ("2026-12-26 02:40:01.234 [pid] telnet: sent WILL ECHO"), for the sysop who
// must find out why a host and the door disagree: the drop file and what it
// gave, the hand-over, each telnet negotiation, the ANSI and character-set
// probes, reopens, the programs run, the write-back. Every node may trace to
// the one file. It is bounded: past kTraceBoundBytes it becomes <file>.1 (one
// earlier part kept) and a new file starts, so a trace never takes more than
// twice the bound. Unset, an event costs the test of one flag: call sites
// build their text only when TraceOn().

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t kTraceBoundBytes = 1024 * 1024;

namespace trace_detail {
inline bool on = false;
}

inline bool TraceOn() {
    return trace_detail::on;
}

// Opens the file QUILLO_TRACE names, if it does; a file that cannot be opened
// is said once in the system log.
void StartTraceFromEnvironment();
// path "" stops tracing.
void StartTrace(const std::string& path, size_t boundBytes = kTraceBoundBytes);
void Trace(std::string_view event);

// What a descriptor is, for the hand-over's line: "TCP socket", "Unix-domain
// socket", "terminal /dev/pts/3", "pipe", "character device", "closed".
std::string DescribeDescriptor(int fd);
// Bytes as the trace shows them: controls as \xNN ("\x1b[24;80R").
std::string TraceBytes(std::string_view bytes);
