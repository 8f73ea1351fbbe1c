// A printer destination that gives each job to a shell command on its standard input. Where a
// person uses the machine, the jobs go to a worker thread that feeds the command and waits for
// it, so that a command that takes its time (or never ends) holds neither the machine nor the
// front end; otherwise the machine waits for each command, and a run gives the same log every
// time.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pc/printer_output.h"

namespace pc {

// Every print command still waited for at the end of a run gives up at once: its job is
// lost (and named) and what it started is ended. Safe in a signal handler, so that Ctrl+C while
// tbx waits for a command acts at once. `ResumeWaitingForPrintCommands` undoes it.
void GiveUpWaitingForPrintCommands();
void ResumeWaitingForPrintCommands();

class CommandOutput : public PrinterOutput {
 public:
  // `seconds`: how long the command may take over a job before it has failed.
  CommandOutput(std::string command, int seconds);
  ~CommandOutput() override;

  std::string Begin() override { return ""; }
  std::string End(const std::string& job) override;
  void SetBackground(bool on) override;
  std::vector<std::string> TakeFailures() override;
  std::vector<std::string> Finish(double seconds) override;

 private:
  using Clock = std::chrono::steady_clock;

  void Work();
  // Runs the command over one job's text; "" or why it failed.
  std::string Run(const std::string& text);
  std::string RunOver(const std::string& text, int input, int output);
  std::string Spawn(int input, int output, pid_t& pid) const;
  // Waits for the command's end within its time; "" or why not (a command past its time, or
  // still at work when the run has ended, is ended with everything it started).
  std::string Wait(pid_t pid, int& status);
  bool PastGivingUp();

  const std::string command_;
  const int seconds_;
  bool background_ = false;
  std::thread worker_;

  std::mutex mutex_;  // guards what follows
  std::condition_variable wake_;
  std::deque<std::string> waiting_;  // texts of jobs not yet given to the command
  std::vector<std::string> failures_;
  std::atomic<bool> failed_{false};  // failures_ holds something
  bool stopping_ = false;
  std::optional<Clock::time_point> give_up_at_;  // the run has ended: jobs past this are lost
};

}  // namespace pc
