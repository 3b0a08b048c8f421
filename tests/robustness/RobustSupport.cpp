/*
 * Runs the built command-line program in a forked child under an alarm and an optional file-size
 * limit, gathering its exit, signal, peak memory and outputs, and drives the core session for the
 * tests. To act during the first message, stderr becomes a pipe pre-filled by FillPipe; the parent
 * polls WritingToStderr until the child blocks there, runs the callback, then drains the pipe and
 * strips the filler.
 */
#include "robustness/RobustSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "../../fuzz/FuzzTargets.h"
#include "window/Session.h"
#include "support/TestSupport.h"
#include "text/Errors.h"

namespace qm::robust {

namespace fs = std::filesystem;

namespace {

// A pipe whose buffer is already full, so that the first write to it waits
// until the other end reads. Returns the number of filler bytes.
size_t FillPipe(int writeEnd) {
  // Non-blocking only while filling, so a write into a full buffer fails instead of hanging and
  // ends the loop; the old flags come back so the child's first write does block.
  int flags = ::fcntl(writeEnd, F_GETFL);
  ::fcntl(writeEnd, F_SETFL, flags | O_NONBLOCK);
  const std::string chunk(4096, '#');
  size_t filled = 0;
  for (;;) {
    ssize_t n = ::write(writeEnd, chunk.data(), chunk.size());
    if (n <= 0) break;
    filled += static_cast<size_t>(n);
  }
  ::fcntl(writeEnd, F_SETFL, flags);
  return filled;
}

// Whether the process is inside write(2) on its stderr.
bool WritingToStderr(pid_t pid) {
  // The first two fields are the blocked call and its first argument in hex; an unreadable file
  // leaves both strings empty, which gives false.
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, fd;
  in >> number >> fd;
  return number == "1" && fd == "0x2";
}

}  // namespace

TCliRun RunCli(const std::vector<std::string>& args, const std::string& scratch, const TCliRunOptions& options) {
  const std::string program = std::string(QM_BIN_DIR) + "/quillmark-cli";
  const std::string outPath = scratch + "/cli.stdout", errPath = scratch + "/cli.stderr";
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  // The pointers point into argv's own strings, so argv must stay unchanged until execv.
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);

  int errPipe[2] = {-1, -1};
  size_t filler = 0;
  if (options.WhileFirstMessageWaits) {
    if (::pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
    // Filled before the fork, so the child's first message waits until the parent reads.
    filler = FillPipe(errPipe[1]);
  }

  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Only async-signal-safe calls from here to exec.
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = errPipe[1] >= 0 ? errPipe[1] : ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Exit code 126 here and 127 after execv keep a failed child from running on into the test's
    // own code.
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // With the child's read end closed, the parent's read sees end of file once the program exits.
    if (errPipe[0] >= 0) ::close(errPipe[0]);
    if (options.MaxFileBytes) {
      // Without the signal, a write past the limit fails with EFBIG, as a
      // write to a full disk fails with ENOSPC.
      ::signal(SIGXFSZ, SIG_IGN);
      const auto bytes = static_cast<rlim_t>(*options.MaxFileBytes);
      struct rlimit limit = {bytes, bytes};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The alarm survives the exec and ends a program that hangs.
    ::alarm(static_cast<unsigned>(options.Seconds));
    ::execv(program.c_str(), pointers.data());
    ::_exit(127);
  }

  TCliRun run;
  if (options.WhileFirstMessageWaits) {
    ::close(errPipe[1]);
    bool held = false;
    // Polls every 10 ms, so the loop waits about Seconds in all.
    for (int i = 0; i < options.Seconds * 100 && !held; ++i) {
      held = WritingToStderr(child);
      if (held) break;
      // Stop waiting when the program ended without a message.
      siginfo_t info{};
      // WNOWAIT leaves the child unreaped, so wait4 below still gets its status and usage.
      if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
        break;
      ::usleep(10000);
    }
    if (held) options.WhileFirstMessageWaits();
    std::string all;
    char buffer[65536];
    // Reading starts only after the callback, keeping the child blocked while it runs; draining
    // the filler then lets its message through.
    for (ssize_t n; (n = ::read(errPipe[0], buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      all.append(buffer, static_cast<size_t>(n));
    }
    ::close(errPipe[0]);
    // With 65536 filler bytes and 65600 bytes read, Err is the last 64 bytes.
    run.Err = all.substr(std::min(filler, all.size()));
    if (!held) run.Err = "(never held in a first message)\n" + run.Err;
  }
  int status = 0;
  struct rusage usage {};
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) throw std::runtime_error("wait4 failed");
  }
  // A program ended by a signal, such as the alarm, keeps Exit at -1.
  if (WIFEXITED(status)) run.Exit = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
  run.MaxRssKb = usage.ru_maxrss;
  run.Out = test::ReadFile(outPath);
  if (!options.WhileFirstMessageWaits) run.Err = test::ReadFile(errPath);
  return run;
}

std::string RtfGroupProblem(const std::string& rtf) { return fuzz::RtfGroupProblem(rtf); }

std::string TopicMark(const std::string& topicId) { return "{\\super #} " + topicId + "}"; }

TCoreScan ScanThroughCore(const std::string& folder, const std::string& unitFile, const std::string& bytes,
                          const std::string& standardFolder) {
  fs::create_directories(folder + "/src");
  fs::create_directories(folder + "/help");
  const std::string unit = folder + "/src/" + unitFile;
  test::WriteFile(unit, bytes);

  THeadlessWindow window;
  TWindowSession session(window, standardFolder);
  if (!standardFolder.empty()) session.Start();
  session.NewProject(folder + "/help/Lib.hpj");
  window.QueueUnitFile(unit);
  TCoreScan scan;
  // Errors are caught so the caller still sees what the window and the topic file got before them.
  try {
    session.ScanChosenUnits();
  } catch (const EAppError& e) {
    scan.Error = e.what();
  }
  if (fs::is_regular_file(session.LastScan().RtfFile)) scan.Rtf = test::ReadFile(session.LastScan().RtfFile);
  scan.List = window.List();
  scan.Messages = window.Informations().size();
  scan.Finished = window.Finished().size();
  scan.ActionsEnabled = true;
  for (TAppAction action : {TAppAction::NewProject, TAppAction::OpenProject, TAppAction::SaveProject,
                            TAppAction::ScanUnit, TAppAction::Exit})
    scan.ActionsEnabled = scan.ActionsEnabled && window.Enabled(action);
  return scan;
}

std::string Difference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return {};
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  // Shows 100 bytes starting up to 40 before the first difference: a difference at byte 500 shows
  // bytes 460 to 559 of each text.
  const size_t from = at > 40 ? at - 40 : 0;
  return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size()) +
         ", first difference at byte " + std::to_string(at) + ":\n  expected ..." +
         testing::PrintToString(expected.substr(from, 100)) + "\n  actual   ..." +
         testing::PrintToString(actual.substr(from, 100));
}

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  // A fixed seed gives the same bytes on every run; each draw keeps only its low 8 bits.
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

}  // namespace qm::robust
