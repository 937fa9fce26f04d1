#include "platform/cores.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace platform {

unsigned usableCores() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&mask)));
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// Items a thread takes of a batch at a time (days, nodes of the moon's grid, rows of text: a
// few to a few tens of microseconds each): few enough that a thread started late leaves no
// long tail, enough that consecutive days share the rise and set searches' nodes.
constexpr int ChunkItems = 4;

// A batch's place, as one word so that a chunk is taken by one exchange: the batch's number,
// its count and the next index to take. An exchange made for an earlier batch fails.
constexpr int FieldBits = 20;
constexpr std::uint64_t FieldMask = (std::uint64_t{1} << FieldBits) - 1;
constexpr std::uint64_t BatchMask = (std::uint64_t{1} << (64 - 2 * FieldBits)) - 1;

std::uint64_t packedState(std::uint64_t batch, int count, int next) {
    return batch << (2 * FieldBits) | static_cast<std::uint64_t>(count) << FieldBits |
           static_cast<std::uint64_t>(next);
}

int countOf(std::uint64_t state) {
    return static_cast<int>(state >> FieldBits & FieldMask);
}

int nextOf(std::uint64_t state) {
    return static_cast<int>(state & FieldMask);
}

} // namespace

struct WorkTeam::Shared {
    explicit Shared(unsigned count) : threads(count) {}
    const unsigned threads;
    std::atomic<std::uint64_t> state{0};
    std::atomic<unsigned> generation{0}; // counts batches and the stop: the idle wait on it
    std::atomic<int> left{0};            // items of the batch not yet done
    std::atomic<bool> stopping{false};
    // Written by the team's own thread before it publishes a batch in state.
    const Work* work = nullptr;
    std::uint64_t batch = 0;
    // The cores a thread is born on, the first the team's own thread's, and the mask each
    // thread then takes: left to the scheduler, a new thread can wait milliseconds on its
    // busy parent's core before it first runs.
    std::vector<int> cores;
    cpu_set_t mask{};
};

namespace {

using Shared = WorkTeam::Shared;

// Takes and works one chunk; false when the batch has none left to take.
bool takeChunk(Shared& team, unsigned thread) {
    std::uint64_t state = team.state.load(std::memory_order_acquire);
    int first = 0;
    int taken = 0;
    do {
        first = nextOf(state);
        if (first >= countOf(state))
            return false;
        const int left = countOf(state) - first;
        taken = std::min(left, std::max(ChunkItems, left / static_cast<int>(2 * team.threads)));
    } while (!team.state.compare_exchange_weak(state, state + static_cast<std::uint64_t>(taken),
                                               std::memory_order_acq_rel));
    // The batch's work stays as it is until its last item is done.
    for (int i = first; i < first + taken; ++i)
        (*team.work)(i, thread);
    if (team.left.fetch_sub(taken, std::memory_order_acq_rel) == taken)
        team.left.notify_all();
    return true;
}

// How long a thread with nothing to do watches for more before it sleeps: the gaps between a
// run's batches are tenths of a millisecond, and a sleeping thread took as long to wake.
constexpr auto WatchTime = std::chrono::microseconds(300);

// Rounds of 64 pauses a watch takes at the most, should the clock not move (a test's faked
// clock): a few milliseconds.
constexpr int MostWatchRounds = 2000;

// Whether changed() turned true within WatchTime, checked without a system call.
template <class Changed> bool watch(const Changed& changed) {
    const auto until = std::chrono::steady_clock::now() + WatchTime;
    for (int round = 0; round < MostWatchRounds; ++round) {
        for (int i = 0; i < 64; ++i) {
            if (changed())
                return true;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        if (std::chrono::steady_clock::now() >= until)
            break;
    }
    return changed();
}

struct ThreadStart {
    std::shared_ptr<Shared> team;
    unsigned thread;
};

void startChildren(const std::shared_ptr<Shared>& team, unsigned parent);

void* serve(void* argument) {
    const std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
    Shared& team = *start->team;
    if (!team.cores.empty())
        sched_setaffinity(0, sizeof team.mask, &team.mask);
    startChildren(start->team, start->thread);
    for (;;) {
        const unsigned seen = team.generation.load(std::memory_order_acquire);
        if (team.stopping.load(std::memory_order_acquire))
            return nullptr;
        while (takeChunk(team, start->thread)) {
        }
        if (!watch(
                [&team, seen] { return team.generation.load(std::memory_order_acquire) != seen; }))
            team.generation.wait(seen, std::memory_order_acquire);
    }
}

// A detached thread, born on its own core where the team knows one; false when none starts.
bool startThread(const std::shared_ptr<Shared>& team, unsigned thread) {
    auto start = std::make_unique<ThreadStart>(ThreadStart{team, thread});
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t handle;
    bool started = false;
    if (!team->cores.empty()) {
        cpu_set_t core;
        CPU_ZERO(&core);
        CPU_SET(team->cores[thread % team->cores.size()], &core);
        started = pthread_attr_setaffinity_np(&attributes, sizeof core, &core) == 0 &&
                  pthread_create(&handle, &attributes, serve, start.get()) == 0;
        if (!started) {
            pthread_attr_destroy(&attributes);
            pthread_attr_init(&attributes);
            pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        }
    }
    if (!started)
        started = pthread_create(&handle, &attributes, serve, start.get()) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        static_cast<void>(start.release()); // the thread owns it now
    return started;
}

// The team's own thread starts thread 1 only, and gets on with its work; thread t starts 2t
// and 2t + 1.
void startChildren(const std::shared_ptr<Shared>& team, unsigned parent) {
    const unsigned first = parent == 0 ? 1 : 2 * parent;
    const unsigned last = parent == 0 ? 1 : 2 * parent + 1;
    for (unsigned child = first; child <= last && child < team->threads; ++child)
        startThread(team, child);
}

// The usable cores, the calling thread's first.
std::vector<int> coresFromCaller(const cpu_set_t& mask) {
    std::vector<int> cores;
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET(core, &mask))
            cores.push_back(core);
    const auto own = std::find(cores.begin(), cores.end(), sched_getcpu());
    if (own != cores.end())
        std::rotate(cores.begin(), own, cores.end());
    return cores;
}

} // namespace

WorkTeam::WorkTeam(unsigned threads, End end)
    : shared_(std::make_shared<Shared>(std::max(1u, threads))), end_(end) {
    if (shared_->threads == 1)
        return;
    if (sched_getaffinity(0, sizeof shared_->mask, &shared_->mask) == 0)
        shared_->cores = coresFromCaller(shared_->mask);
    startChildren(shared_, 0);
}

WorkTeam::~WorkTeam() {
    // Asleep, each thread holds the team's state: nothing of it is lost at the process's end.
    if (end_ == End::WithProcess)
        return;
    shared_->stopping.store(true, std::memory_order_release);
    shared_->generation.fetch_add(1, std::memory_order_release);
    shared_->generation.notify_all();
}

unsigned WorkTeam::threads() const {
    return shared_->threads;
}

void WorkTeam::begin(int count, const Work& work) {
    Shared& team = *shared_;
    team.work = &work;
    team.left.store(count, std::memory_order_relaxed);
    team.batch = (team.batch + 1) & BatchMask;
    team.state.store(packedState(team.batch, count, 0), std::memory_order_release);
    team.generation.fetch_add(1, std::memory_order_release);
    team.generation.notify_all();
}

void WorkTeam::help(const std::atomic<int>& waiting) {
    while (waiting.load(std::memory_order_acquire) != 0 && takeChunk(*shared_, 0)) {
    }
    watch([&waiting] { return waiting.load(std::memory_order_acquire) == 0; });
    for (int left = waiting.load(std::memory_order_acquire); left != 0;
         left = waiting.load(std::memory_order_acquire))
        waiting.wait(left, std::memory_order_acquire);
}

void WorkTeam::finish() {
    help(shared_->left);
}

void WorkTeam::run(int count, const Work& work) {
    begin(count, work);
    finish();
}

} // namespace platform
