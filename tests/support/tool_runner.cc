/*
 * Starts a program with its standard output and error on two pipes, and gathers both until they
 * close or the deadline passes. Only then is the child waited for and its exit status or signal
 * stored.
 */
#include "support/tool_runner.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>

extern char** environ;

namespace trimbay::test {

std::string clip(const std::string& name) { return std::string(TRIMBAY_CLIP_DIR) + "/" + name; }

ToolRun runTool(const std::vector<std::string>& args, const std::string& workingDirectory) {
  return runProgram(TRIMBAY_TOOL_PATH, args, workingDirectory);
}

ToolRun runProgram(const std::string& path, const std::vector<std::string>& args,
                   const std::string& workingDirectory, double timeoutSeconds, bool readOutput) {
  ToolRun run;
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return run;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  // A child that kept a reading end would never meet a broken pipe, even after the parent closed
  // its own copy.
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  if (!workingDirectory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  }

  std::string program = path;
  std::vector<char*> argv{program.data()};
  // argv needs writable characters. The copies are complete before their pointers are taken, so no
  // reallocation moves them before the spawn.
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held a writing end, read() would never report the end of the stream.
  close(outPipe[1]);
  close(errPipe[1]);

  std::array<pollfd, 2> fds{{{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&run.out, &run.err};
  int open = 2;
  if (!readOutput) {
    close(fds[0].fd);
    // poll() passes over negative descriptors and clears their revents, so a closed stream can
    // stay in the array.
    fds[0].fd = -1;
    --open;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  // Both pipes are drained in one loop, because reading one to its end first could leave the child
  // blocked on the other once that is full.
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      if (spawned == 0) kill(pid, SIGKILL);
      run.timedOut = true;
      break;
    }
    const int ready = poll(fds.data(), fds.size(), static_cast<int>(left.count()));
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A hang-up may come without POLLIN, so any event leads to a read, which then returns 0 and
      // closes the stream.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  // Without a child there is nothing to wait for, and `status` stays -1.
  if (spawned != 0) return run;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return run;
}

}  // namespace trimbay::test
