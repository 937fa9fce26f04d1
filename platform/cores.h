#pragma once
// How many cores this process may run on.

namespace platform {

// The cores in the process's affinity mask (a container's or taskset's limit), at least 1;
// std::thread::hardware_concurrency counts every core online, which over-subscribes a process
// held to a few of them.
unsigned usableCores();

} // namespace platform
