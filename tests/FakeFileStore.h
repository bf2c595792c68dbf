#pragma once
// The system's file operations of storing results and of the journal, with every call written
// down and any of them failing, cut short, slowed or watched where a test says: the one stand-in
// for the file store in the tests.

#include <chrono>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "JournalFile.h"

namespace zorq::test {

class FakeFileStore final : public platform::JournalFileStore {
 public:
  // The operations as the log names them: "create", "continue", "lock", "write", "sync", "close",
  // "link", "rename", "remove", "sync-folder".
  //
  // Every `operation` on a file whose name ends with `suffix` ("" for every file) fails with
  // `error`, the first `times` calls only when `times` is not negative. The operation itself is
  // not done, except a close, which closes the file as the system does and then reports the error.
  void Fail(const std::string& operation, const std::string& suffix, int error, int times = -1) {
    const std::lock_guard lock(mutex_);
    failures_.push_back({operation, suffix, error, times});
  }
  // Lifts every failure of `operation`.
  void Heal(const std::string& operation) {
    const std::lock_guard lock(mutex_);
    std::erase_if(failures_, [&](const Failure& f) { return f.Operation == operation; });
  }

  // Writes at most this many bytes a call, as a device may.
  std::size_t MostPerWrite = std::numeric_limits<std::size_t>::max();
  // How long each sync takes.
  std::chrono::milliseconds SyncTakes{0};
  // Called before each operation with the file it concerns and the error it is about to return
  // (none when it goes ahead); on the caller's thread, the journal's syncer among them.
  std::function<void(const std::string& operation, const std::filesystem::path& path, std::error_code failing)> OnCall;

  struct SyncCall {
    std::thread::id Thread;
    std::chrono::steady_clock::time_point At;
  };

  // "operation file-name [second-name]" for every call, in order.
  std::vector<std::string> Calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
  }
  // How many calls of `operation` there were.
  int Count(const std::string& operation) const {
    const std::lock_guard lock(mutex_);
    int count = 0;
    for (const std::string& call : calls_) count += call.starts_with(operation + " ") ? 1 : 0;
    return count;
  }
  // Each sync of a file, with its thread and time.
  std::vector<SyncCall> Syncs() const {
    const std::lock_guard lock(mutex_);
    return syncs_;
  }
  bool AllClosed() const {
    const std::lock_guard lock(mutex_);
    return open_.empty();
  }

  std::error_code CreateNew(const std::filesystem::path& path, platform::FileHandle& file) override {
    if (auto error = Call("create", path)) return error;
    const std::error_code error = system_.CreateNew(path, file);
    if (!error) Opened(file, path);
    return error;
  }
  std::error_code OpenToContinue(const std::filesystem::path& path, std::uint64_t size,
                                 platform::FileHandle& file) override {
    if (auto error = Call("continue", path)) return error;
    const std::error_code error = system_.OpenToContinue(path, size, file);
    if (!error) Opened(file, path);
    return error;
  }
  std::error_code Lock(platform::FileHandle file) override {
    if (auto error = Call("lock", PathOf(file))) return error;
    return system_.Lock(file);
  }
  bool InUse(const std::filesystem::path& path) override { return system_.InUse(path); }
  std::error_code Write(platform::FileHandle file, std::string_view data, std::size_t& written) override {
    if (auto error = Call("write", PathOf(file))) return error;
    return system_.Write(file, data.substr(0, MostPerWrite), written);
  }
  std::error_code Sync(platform::FileHandle file) override {
    if (auto error = Call("sync", PathOf(file))) return error;
    {
      const std::lock_guard lock(mutex_);
      syncs_.push_back({std::this_thread::get_id(), std::chrono::steady_clock::now()});
    }
    std::this_thread::sleep_for(SyncTakes);
    return system_.Sync(file);
  }
  std::error_code Close(platform::FileHandle file) override {
    const std::filesystem::path path = PathOf(file);
    {
      const std::lock_guard lock(mutex_);
      open_.erase(file);
    }
    const std::error_code failing = Call("close", path);
    const std::error_code closed = system_.Close(file);
    return failing ? failing : closed;
  }
  std::error_code Link(const std::filesystem::path& existing, const std::filesystem::path& name) override {
    if (auto error = Call("link", existing, name)) return error;
    return system_.Link(existing, name);
  }
  std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (auto error = Call("rename", from, to)) return error;
    return system_.RenameNoReplace(from, to);
  }
  std::error_code Remove(const std::filesystem::path& path) override {
    if (auto error = Call("remove", path)) return error;
    return system_.Remove(path);
  }
  void SyncFolder(const std::filesystem::path& folder) override {
    if (Call("sync-folder", folder)) return;
    system_.SyncFolder(folder);
  }

 private:
  struct Failure {
    std::string Operation, Suffix;
    int Error;
    int Times;
  };

  std::error_code Call(const std::string& operation, const std::filesystem::path& path,
                       const std::filesystem::path& second = {}) {
    const std::string name = path.filename().string();
    std::error_code failing;
    {
      const std::lock_guard lock(mutex_);
      calls_.push_back(operation + " " + name + (second.empty() ? "" : " " + second.filename().string()));
      for (Failure& failure : failures_) {
        if (failure.Operation == operation && failure.Times != 0 && name.ends_with(failure.Suffix)) {
          if (failure.Times > 0) --failure.Times;
          failing = {failure.Error, std::generic_category()};
          break;
        }
      }
    }
    if (OnCall) OnCall(operation, path, failing);
    return failing;
  }
  void Opened(platform::FileHandle file, const std::filesystem::path& path) {
    const std::lock_guard lock(mutex_);
    open_[file] = path;
  }
  std::filesystem::path PathOf(platform::FileHandle file) const {
    const std::lock_guard lock(mutex_);
    const auto open = open_.find(file);
    return open == open_.end() ? std::filesystem::path() : open->second;
  }

  platform::JournalFileStore& system_ = platform::SystemJournalFileStore();
  mutable std::mutex mutex_;
  std::vector<Failure> failures_;
  std::vector<std::string> calls_;
  std::vector<SyncCall> syncs_;
  std::map<platform::FileHandle, std::filesystem::path> open_;
};

}  // namespace zorq::test
