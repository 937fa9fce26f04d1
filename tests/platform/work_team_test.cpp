#include "platform/cores.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Every item of every batch runs once, on a thread numbered below the team's count, whatever
// the team's size and the batch's (none, fewer than the threads, many), batch after batch.
TEST(WorkTeam, RunsEveryItemOnceBatchAfterBatch) {
    for (unsigned threads : {1U, 2U, 3U, 7U}) {
        SCOPED_TRACE(threads);
        platform::WorkTeam team(threads);
        EXPECT_EQ(team.threads(), threads);
        for (int count : {0, 1, 5, 1000, 3, 20000}) {
            SCOPED_TRACE(count);
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
            std::atomic<bool> numbered{true};
            team.run(count, [&](int index, unsigned thread) {
                runs[static_cast<std::size_t>(index)].fetch_add(1);
                if (thread >= threads)
                    numbered = false;
            });
            EXPECT_TRUE(numbered);
            int wrong = 0;
            for (const std::atomic<int>& n : runs)
                wrong += n.load() != 1;
            EXPECT_EQ(wrong, 0);
        }
    }
}

// help() returns once the caller's own count is down, with the rest of the batch still its
// to finish: here the first items, which the batch hands out first.
TEST(WorkTeam, HelpsUntilTheCallersCountIsDown) {
    platform::WorkTeam team(4);
    constexpr int Count = 400;
    constexpr int Wanted = 40;
    std::atomic<int> wanted_left{Wanted};
    std::vector<std::atomic<int>> runs(Count);
    const platform::WorkTeam::Work work = [&](int index, unsigned) {
        runs[static_cast<std::size_t>(index)].fetch_add(1);
        if (index < Wanted && wanted_left.fetch_sub(1) == 1)
            wanted_left.notify_all();
    };
    team.begin(Count, work);
    team.help(wanted_left);
    for (int i = 0; i < Wanted; ++i)
        EXPECT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << i;
    team.finish();
    int wrong = 0;
    for (const std::atomic<int>& n : runs)
        wrong += n.load() != 1;
    EXPECT_EQ(wrong, 0);
}

// A team whose threads end with the process still runs its batches the same.
TEST(WorkTeam, ATeamEndingWithTheProcessRunsTheSame) {
    platform::WorkTeam team(3, platform::WorkTeam::End::WithProcess);
    std::atomic<long> sum{0};
    team.run(1000, [&](int index, unsigned) { sum += index; });
    EXPECT_EQ(sum.load(), 999L * 1000 / 2);
}

} // namespace
