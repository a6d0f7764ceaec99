// A server of one connection on loopback that answers by script, for a peer that breaks off
// where no real server would.
#pragma once

#include <string>
#include <thread>
#include <vector>

namespace qp::test {

class ScriptedPeer {
 public:
  struct Step {
    int lines = 0;      // client lines to read first
    std::string reply;  // then sent as it is
  };
  // The connection closes after the last step.
  explicit ScriptedPeer(std::vector<Step> steps);
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;
  int Port() const { return port_; }
  // Everything the client sent, once the script has run to its end.
  std::string Received();

 private:
  void Serve(const std::vector<Step>& steps);
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::string received_;
};

}  // namespace qp::test
