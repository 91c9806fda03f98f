// Inter-till command 113: Wi-Fi access codes asked of the data master. Little-endian, fixed layout:
//   request (12 bytes):  0 u16 113 | 2 u16 sub-operation (1 reserve, 2 mark used) | 4 i32 ID |
//                        8 u32 transaction number
//   reply (142 bytes):   0 u16 113 | 2 i32 status (0, 777 no free code, 778 row missing or not updated) |
//                        6 i32 ID | 10 i32 Type | 14 i32 State | 18 CreationTime as SYSTEMTIME (eight u16) |
//                        34 char[100] code, zero padded | 134 i32 UsedInTrnno | 138 four zero bytes
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/SysTime.h"

constexpr uint16_t kYqCmdWifi = 113;
constexpr uint16_t kWifiReserve = 1, kWifiMarkUsed = 2;
constexpr int kWifiNoFreeCode = 777, kWifiRowFailed = 778;
constexpr size_t kWifiRequestSize = 12, kWifiReplySize = 142, kWifiCodeField = 100;

struct WifiRequest {
  uint16_t subOp = 0;
  int32_t id = 0;
  uint32_t trnNo = 0;
};

struct WifiReply {
  int32_t status = 0;
  int32_t id = 0, type = 0, state = 0;
  SYSTEMTIME creationTime{};
  std::string code;
  int32_t usedInTrnno = 0;
};

void EncodeWifiRequest(const WifiRequest& r, uint8_t out[kWifiRequestSize]);
// False for a request shorter than 12 bytes or of another command.
bool DecodeWifiRequest(const uint8_t* in, size_t length, WifiRequest& r);
void EncodeWifiReply(const WifiReply& r, uint8_t out[kWifiReplySize]);
// False for a reply shorter than 142 bytes or of another command.
bool DecodeWifiReply(const uint8_t* in, size_t length, WifiReply& r);

// The data master's handler: serves sub-operations 1 and 2 and always fills a 142-byte reply; a short
// request or an unknown sub-operation is answered 778 and logged. Returns 0 (answered).
int WifiNetHandler(int sourceTill, const uint8_t* request, int requestLength, uint8_t* reply, int* replyLength);

namespace brenlo::network {
class CYQNet;
}

// The handler of command 113 as the inter-till service calls it: 151 on a till that is not the data
// master, else 0 with the 142-byte reply.
uint16_t WifiNetCommand(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);
// Command 113 sent to a till through a given service; 0 with the reply, else the transport's error.
int WifiRequestOn(brenlo::network::CYQNet& net, int till, uint16_t subOp, int32_t id, uint32_t trnNo,
                  WifiReply& reply);

// Registers the handler of command 113 with the inter-till service: the data master answers it, another
// till answers 151 (not the data master).
void WifiRegisterNetHandler();

// Sends command 113 to the data master and decodes its reply; 0 with the reply, else the transport's
// error code.
int WifiRequestDataMaster(uint16_t subOp, int32_t id, uint32_t trnNo, WifiReply& reply);
