#pragma once
// The simulated receiver on a pseudo-terminal as COM1 of the window tests,
// with the receiver's side of each transfer and what it heard.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/block_builder.h"
#include "tools/receiver_dialogues.h"
#include "tools/receiver_sim.h"

namespace ui_test {

// The receiver's database: satellite "Far Sat" with one transponder,
// provider "Remote", TV "Remote One" and "Remote Two", radio "Remote Radio".
inline constexpr std::uint32_t kReceivedVersion = 0x20011008;
fixture::BlockBuilder ReceiverDatabase();

class ReceiverOnCom1 {
 public:
  // Points COM1 at the receiver (KVX7300EDIT_COM1) until destroyed.
  ReceiverOnCom1();
  ~ReceiverOnCom1();

  using Script = std::function<void(sim::SimulatedReceiver&, sim::Transcript&, const std::atomic<bool>&)>;
  // Starts a script of the receiver's side, after ending the one before.
  void Serve(Script script);
  // Sends file (header and block) to the next download.
  void ServeDownload(const std::vector<std::uint8_t>& file);
  void ServeUpload(std::uint32_t version);
  void ServeUpgrade();
  // Ends the script and returns what the receiver heard.
  const sim::Transcript& Finish();

  sim::SimulatedReceiver& receiver() { return receiver_; }

 private:
  sim::SimulatedReceiver receiver_;
  sim::Transcript transcript_;
  std::atomic<bool> stop_{false};
};

// Whether data, what an upload delivered, is exactly the database in memory:
// its header (with the head word 0x0309 the upload sends), its block, then
// fill bytes to the end of the last payload. Empty when it is; else what
// differs.
std::string UploadedDifference(const std::vector<std::uint8_t>& data);
// The same for an upgrade: the image, then fill bytes.
std::string UpgradedDifference(const std::vector<std::uint8_t>& data, const std::vector<std::uint8_t>& image);

}  // namespace ui_test
