#pragma once
// How many cores this process may run on, and a team of threads to share work out over them.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// The cores in the process's affinity mask (a container's or taskset's limit), at least 1;
// std::thread::hardware_concurrency counts every core online, which over-subscribes a process
// held to a few of them.
unsigned usableCores();

// A team of threads for the batches of a run. The thread that makes the team publishes one
// batch at a time and works on it too; the others take its items in small chunks, in order,
// whichever is free, so a thread that starts late or is slowed by another program takes less.
// Items run on any thread in any order: each must write only its own results, and none may
// start a batch. Made once for a run and handed down: a thread costs tens of microseconds to
// start and more to end, the team's threads start two more each (a tree), and the team does
// not wait for them to end.
class WorkTeam {
  public:
    // work(index, thread): thread is the number, below threads(), of the thread it runs on.
    using Work = std::function<void(int index, unsigned thread)>;

    // When the threads end: as the team goes, or asleep with the process, for a team made for
    // the whole of a short process (waking fifteen threads to end each took longer than the
    // process's end takes them all).
    enum class End { WithTeam, WithProcess };

    // threads counts the calling thread; 1 starts none. A thread that cannot be started
    // leaves its share to the others.
    explicit WorkTeam(unsigned threads, End end = End::WithTeam);
    ~WorkTeam();
    WorkTeam(const WorkTeam&) = delete;
    WorkTeam& operator=(const WorkTeam&) = delete;

    unsigned threads() const;

    // Publishes a batch of count items (below 2^20) and returns at once; work stays alive and
    // the team's until finish() returns.
    void begin(int count, const Work& work);
    // Takes the batch's items on the calling thread while waiting is above zero and some are
    // left to take, then waits until it is zero: the caller counts down what it needs first.
    void help(const std::atomic<int>& waiting);
    // Helps until every item of the batch is done.
    void finish();
    // begin and finish.
    void run(int count, const Work& work);

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
    End end_;
};

} // namespace platform
