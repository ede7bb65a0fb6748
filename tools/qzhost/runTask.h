// `qzhost run`: a task file end to end through the host's task and the loaded module.
#pragma once

#include <cstdio>
#include <string>

namespace nQZHOST {

// Exit codes: 0 every channel succeeded, 1 a channel reported an error, 2 the file cannot be used.
constexpr int kExitChannelFailed = 1;
constexpr int kExitUnusable = 2;

enum class tOutputFormat { kTable, kCsv, kJson };

// Runs the task file ("-": standard input) with the module's classes registered; prints the results on
// standard output (out) and what makes the file unusable on standard error (err).
int runTaskFile(const std::string& path, tOutputFormat format, FILE* out = stdout, FILE* err = stderr);
// The same for a task given as text: name stands for its file in messages and anchors TEDS files.
int runTaskText(const std::string& name, const std::string& text, tOutputFormat format, FILE* out = stdout,
                FILE* err = stderr);

// The built-in demonstration: a type K thermocouple on Dev1/ai0 with a constant cold junction at
// 25 degrees and a range of 0 to 500 degrees, fed a ramp of voltages; prints volts and degrees.
int runDemo();

// The task the demonstration runs (also examples/thermocouple.json).
extern const char kDemoTask[];

} // namespace nQZHOST
