// Timing of the receiver link over the simulated receiver: how late the
// read time-outs come, and how long one packet takes on an emulated line.
// Not a test: run build/bench/kvx_link_bench by hand and compare its figures
// with the limits (a silent 1-byte read gives up after 51 ms, a 1029-byte
// one after 1079 ms; a packet takes 89.3 ms at 115200 baud).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/serial_port.h"
#include "tools/receiver_sim.h"

namespace {

using Clock = std::chrono::steady_clock;

// A silent read of range(0) bytes; the figure is its whole duration.
void BM_SilentRead(benchmark::State& state) {
  sim::SimulatedReceiver receiver;
  platform::SerialPort port;
  if (!port.Open(receiver.device_path(), 115200)) return state.SkipWithError("open failed");
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(port.Read(buffer.data(), buffer.size()));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(BM_SilentRead)->Arg(1)->Arg(1029)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The gap limit: three bytes, then silence.
void BM_ReadEndedByGap(benchmark::State& state) {
  sim::SimulatedReceiver receiver;
  platform::SerialPort port;
  if (!port.Open(receiver.device_path(), 115200)) return state.SkipWithError("open failed");
  std::vector<std::uint8_t> buffer(100);
  for (auto _ : state) {
    receiver.Send({1, 2, 3});
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(port.Read(buffer.data(), buffer.size()));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(BM_ReadEndedByGap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// One receiver packet on a line emulated at range(0) baud, sent and read.
void BM_PacketOnTheLine(benchmark::State& state) {
  sim::SimulatedReceiver receiver;
  receiver.SetBaud(static_cast<std::uint32_t>(state.range(0)));
  platform::SerialPort port;
  if (!port.Open(receiver.device_path(), static_cast<std::uint32_t>(state.range(0))))
    return state.SkipWithError("open failed");
  sim::Payload payload{};
  std::vector<std::uint8_t> buffer(sim::kPacketSize);
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    receiver.Start([&payload](sim::SimulatedReceiver& r) { r.SendPacket(1, payload); });
    if (port.Read(buffer.data(), buffer.size()) != sim::kPacketSize) state.SkipWithError("short packet");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    receiver.Join();
  }
}
BENCHMARK(BM_PacketOnTheLine)->Arg(57600)->Arg(115200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
