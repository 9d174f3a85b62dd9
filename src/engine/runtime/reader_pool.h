// Readers of shared models for any number of threads at once: each call
// borrows one that no other thread is using, made from the last idle one
// when none is free (it shares the models and has buffers of its own), and
// gives it back after. What a reader measures does not depend on which one
// measured it. The readers made are kept until the pool goes.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace trimbay {

// `Reader` has `Reader forAnotherThread() const`.
template <typename Reader>
class ReaderPool {
 public:
  explicit ReaderPool(Reader first) { idle_.push_back(std::make_unique<Reader>(std::move(first))); }

  class Borrowed {
   public:
    Borrowed(ReaderPool& owner, std::unique_ptr<Reader> reader)
        : owner_(owner), reader_(std::move(reader)) {}
    ~Borrowed() { owner_.giveBack(std::move(reader_)); }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    Reader* operator->() const { return reader_.get(); }

   private:
    ReaderPool& owner_;
    std::unique_ptr<Reader> reader_;
  };

  Borrowed borrow() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (idle_.size() == 1) {
      // The last idle reader stays, so that new ones can be made from it.
      return Borrowed(*this, std::make_unique<Reader>(idle_.back()->forAnotherThread()));
    }
    std::unique_ptr<Reader> reader = std::move(idle_.back());
    idle_.pop_back();
    return Borrowed(*this, std::move(reader));
  }

 private:
  void giveBack(std::unique_ptr<Reader> reader) {
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(std::move(reader));
  }

  std::mutex mutex_;
  std::vector<std::unique_ptr<Reader>> idle_;  // never empty
};

}  // namespace trimbay
