#pragma once

// Instructions retired in user space by this thread, from the processor's own
// counter where the system lets a process read it (Linux perf events); the
// benchmarks report it per iteration beside their times.

#include <benchmark/benchmark.h>

#include <cstdint>

#ifdef __linux__
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace bench {

class InstructionCounter {
public:
    InstructionCounter() {
#ifdef __linux__
        perf_event_attr attr{};
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof(attr);
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.disabled = 1;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
        if (fd_ >= 0) {
            ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
            ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
        }
#endif
    }
    ~InstructionCounter() {
#ifdef __linux__
        if (fd_ >= 0)
            close(fd_);
#endif
    }
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;

    // Adds "instructions" per iteration to the benchmark's counters; nothing
    // when the counter cannot be read here.
    void report(benchmark::State& state) const {
#ifdef __linux__
        std::uint64_t count = 0;
        if (fd_ < 0 || state.iterations() == 0 || read(fd_, &count, sizeof(count)) != sizeof(count))
            return;
        state.counters["instructions"] =
            benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
#else
        (void)state;
#endif
    }

private:
    int fd_ = -1;
};

} // namespace bench
