// Timing of the receiver link over the simulated receiver: how late the
// read time-outs come, how long one packet takes on an emulated line, and
// the three transfers on a line emulated at 115200 baud in both directions.
// Not a test: run build/bench/kvx_link_bench by hand and compare its figures
// with the limits (a silent 1-byte read gives up after 51 ms, a 1029-byte
// one after 1079 ms; a packet takes 89.3 ms at 115200 baud). Each transfer
// reports "ratio": its measured time over the line time of the bytes it
// exchanged plus the pauses and read time-outs its dialogue prescribes
// (target at most 1.1); "expected_s" is that sum in seconds. The download
// through a stalling line reports its time over the clean download's.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "database/editor_config.h"
#include "database/stb_database.h"
#include "link/progress_model.h"
#include "link/transfer_status.h"
#include "link/transfer_threads.h"
#include "platform/message_box.h"
#include "platform/serial_port.h"
#include "tools/block_builder.h"
#include "tools/receiver_dialogues.h"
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

constexpr std::uint32_t kBaud = 115200;

// Seconds that n bytes take on the line, 10 bit times each.
double LineSeconds(std::size_t n) { return 10.0 * static_cast<double>(n) / kBaud; }

// The port's lock files go to a folder of the bench's own, not to /run/lock.
void UseOwnLockFolder() {
  static const bool done = [] {
    char folder[] = "/tmp/kvx-link-bench-locks-XXXXXX";
    if (::mkdtemp(folder) != nullptr) ::setenv("KVX7300EDIT_LOCK_DIR", folder, 1);
    return true;
  }();
  (void)done;
}

// A receiver on a line emulated at 115200 baud in both directions, the
// editor's port pointed at it.
struct EmulatedLine {
  EmulatedLine() {
    UseOwnLockFolder();
    receiver.SetBaud(kBaud);
    platform::SerialPort::SetEmulatedLineRate(kBaud);
    setenv("KVX7300EDIT_COM1", receiver.device_path().c_str(), 1);
    g_config.port = 1;
    g_config.baud = kBaud;
  }
  ~EmulatedLine() {
    stop = true;
    receiver.Join();
    platform::SerialPort::SetEmulatedLineRate(0);
  }
  // Runs the dialog of the type; the time from its start to its close.
  double Run(std::uint8_t type, int* last_code) {
    ProgressModel dialog;
    dialog.SetType(type);
    const Clock::time_point start = Clock::now();
    dialog.DoModal();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    *last_code = dialog.result() == platform::IDOK ? 0 : -1;
    return seconds;
  }
  sim::SimulatedReceiver receiver;
  sim::Transcript transcript;
  std::atomic<bool> stop{false};
};

void Report(benchmark::State& state, double measured, double expected, int last_code) {
  if (last_code != 0) state.SkipWithError("the transfer did not complete");
  state.SetIterationTime(measured);
  state.counters["expected_s"] = expected;
  state.counters["ratio"] = measured / expected;
}

// A layout B database (196608 bytes, 193 packets) from the receiver.
void BM_Download(benchmark::State& state) {
  for (auto _ : state) {
    EmulatedLine line;
    sim::DownloadSide side;
    side.database = fixture::full_database(0x20011007, 1).file();
    line.receiver.Start([&](sim::SimulatedReceiver& r) { sim::ServeDownload(r, side, line.transcript, line.stop); });
    int code = 0;
    const double measured = line.Run(ProgressModel::kDownload, &code);
    const std::size_t packets = (side.database.size() + 1023) / 1024;
    // PC: the command word, 'C', an ACK per packet and the ACK of the EOT;
    // receiver: the packets and its EOT.
    const std::size_t bytes = 18 + 1 + packets + 1 + packets * 1029 + 1;
    // The quiet-line second and its silent read, 10 ms after each byte of the
    // command word, the handshake pause, and 10 ms after the last ACK.
    const double waits = 1.0 + 0.051 + 18 * 0.010 + 0.200 + 0.010;
    Report(state, measured, LineSeconds(bytes) + waits, code);
  }
}
BENCHMARK(BM_Download)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The same download through a line that stalls 80 ms after the first 512
// bytes of one packet in every 20 (a USB-serial adapter on a busy bus), and
// the clean download again in the same run: "ratio_to_clean" is the stalled
// time over the clean one. Each stall costs the cut packet's refusal, a
// quiet second and the packet once more.
void BM_DownloadStalled(benchmark::State& state) {
  for (auto _ : state) {
    double seconds[2] = {0, 0};
    for (int stalled = 0; stalled < 2; ++stalled) {
      EmulatedLine line;
      if (stalled == 1) {
        line.receiver.SetStall(512, std::chrono::milliseconds(80));
        for (int k = 1; k <= 400; ++k) line.receiver.QueueFaults({k % 20 == 0 ? sim::Fault::kStall : sim::Fault::kNone});
      }
      sim::DownloadSide side;
      side.database = fixture::full_database(0x20011007, 1).file();
      line.receiver.Start([&](sim::SimulatedReceiver& r) { sim::ServeDownload(r, side, line.transcript, line.stop); });
      int code = 0;
      seconds[stalled] = line.Run(ProgressModel::kDownload, &code);
      if (code != 0) state.SkipWithError(stalled == 1 ? "the stalled download did not complete" : "the clean download did not complete");
      line.stop = true;
      line.receiver.Join();
      if (stalled == 1) state.counters["naks"] = static_cast<double>(line.transcript.Count("NAK"));
    }
    state.SetIterationTime(seconds[1]);
    state.counters["clean_s"] = seconds[0];
    state.counters["ratio_to_clean"] = seconds[1] / seconds[0];
  }
}
BENCHMARK(BM_DownloadStalled)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The same database into the receiver.
void BM_Upload(benchmark::State& state) {
  for (auto _ : state) {
    EmulatedLine line;
    const std::string path = "/tmp/kvx-link-bench.qcf";
    fixture::write_file(path, fixture::full_database(0x20011007, 2).file());
    if (g_database.Load(path) != 0) state.SkipWithError("load failed");
    std::remove(path.c_str());
    sim::UploadSide side;
    side.version = 0x20011007;
    line.receiver.Start([&](sim::SimulatedReceiver& r) { sim::ServeUpload(r, side, line.transcript, line.stop); });
    int code = 0;
    const double measured = line.Run(ProgressModel::kUpload, &code);
    const std::size_t packets = (16 + 196608) / 1024 + 1;
    // PC: two command words, the packets and EOT; receiver: the version
    // reply, "ok", the request, 'C' and an ACK per packet.
    const std::size_t bytes = 11 + 21 + packets * 1029 + 1 + 8 + 2 + 17 + 1 + packets;
    // Version try: 50 ms, 10 ms after each byte, 50 ms; announcement: 10 ms
    // after each byte and 100 ms; 1 ms after each STX; 10 ms after the EOT.
    const double waits = 0.050 + 11 * 0.010 + 0.050 + 21 * 0.010 + 0.100 + packets * 0.001 + 0.010;
    Report(state, measured, LineSeconds(bytes) + waits, code);
  }
}
BENCHMARK(BM_Upload)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// A software image of 1 MiB (1025 packets, the last of fill bytes) to the loader.
void BM_Upgrade(benchmark::State& state) {
  for (auto _ : state) {
    EmulatedLine line;
    const std::string path = "/tmp/kvx-link-bench.bin";
    std::vector<std::uint8_t> image(1 << 20);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + (i >> 10));
    fixture::write_file(path, image);
    g_softwarePath = path;
    sim::UpgradeSide side;
    line.receiver.Start([&](sim::SimulatedReceiver& r) { sim::ServeUpgrade(r, side, line.transcript, line.stop); });
    int code = 0;
    const double measured = line.Run(ProgressModel::kUpgrade, &code);
    std::remove(path.c_str());
    const std::size_t packets = image.size() / 1024 + 1;
    // PC: four ESC, "reb" and a line feed, 'd', the packets and EOT; loader:
    // its two texts, 'C' and an answer per packet.
    const std::size_t bytes =
        4 + 4 + 1 + packets * 1029 + 1 + side.reboot_text.size() + side.menu_text.size() + 1 + packets;
    // Three 500 ms pauses between the ESC bytes, 50 ms before and after 'd',
    // 30 ms after each packet, 10 ms after the EOT.
    const double waits = 1.5 + 0.050 + 0.050 + packets * 0.030 + 0.010;
    Report(state, measured, LineSeconds(bytes) + waits, code);
  }
}
BENCHMARK(BM_Upgrade)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
