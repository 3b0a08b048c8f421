#include "robustness/RobustSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "../../fuzz/FuzzTargets.h"
#include "driver/HelpGenerator.h"
#include "support/TestSupport.h"
#include "text/Errors.h"

namespace qm::robust {

namespace fs = std::filesystem;

TCliRun RunCli(const std::vector<std::string>& args, const std::string& scratch, const TCliLimits& limits) {
  const std::string program = std::string(QM_BIN_DIR) + "/quillmark-cli";
  const std::string outPath = scratch + "/cli.stdout", errPath = scratch + "/cli.stderr";
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);

  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Only async-signal-safe calls from here to exec.
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (limits.MaxFileBytes) {
      // Without the signal, a write past the limit fails with EFBIG, as a
      // write to a full disk fails with ENOSPC.
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = {static_cast<rlim_t>(*limits.MaxFileBytes), static_cast<rlim_t>(*limits.MaxFileBytes)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The alarm survives the exec and ends a program that hangs.
    ::alarm(static_cast<unsigned>(limits.Seconds));
    ::execv(program.c_str(), pointers.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) throw std::runtime_error("wait4 failed");
  }
  TCliRun run;
  if (WIFEXITED(status)) run.Exit = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
  run.MaxRssKb = usage.ru_maxrss;
  run.Out = test::ReadFile(outPath);
  run.Err = test::ReadFile(errPath);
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
  THelpGenerator generator(window, standardFolder);
  if (!standardFolder.empty()) generator.FormCreate();
  generator.FProjectFileName = folder + "/help/Lib.hpj";
  window.QueueUnitFile(unit);
  TCoreScan scan;
  try {
    generator.actScanUnitExecute();
  } catch (const EAppError& e) {
    scan.Error = e.what();
  }
  if (fs::is_regular_file(generator.FRtfFileName)) scan.Rtf = test::ReadFile(generator.FRtfFileName);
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
  const size_t from = at > 40 ? at - 40 : 0;
  return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size()) +
         ", first difference at byte " + std::to_string(at) + ":\n  expected ..." +
         testing::PrintToString(expected.substr(from, 100)) + "\n  actual   ..." +
         testing::PrintToString(actual.substr(from, 100));
}

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

}  // namespace qm::robust
