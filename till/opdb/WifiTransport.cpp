// Command 113 between the tills: the client side towards the data master and the registration of the
// data master's handler.
#include "till/base/Globals.h"
#include "till/base/YQUtil.h"
#include "till/network/YQNet.h"
#include "till/opdb/WiFiMan.h"
#include "till/opdb/WifiCommand.h"

namespace {
constexpr uint16_t kNotDataMaster = 151;
constexpr int kUnexpectedReply = 1001;
}  // namespace

uint16_t WifiNetCommand(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  // The codes live on the data master; another till that has the handler says it is not the one.
  if (!WifiIsDataMaster()) return kNotDataMaster;
  int length = 0;
  // Bytes beyond what arrived read as zero, so a short request shows as an unknown sub-operation.
  WifiNetHandler(source, request, static_cast<int>(kWifiRequestSize), reply, &length);
  *replyLength = static_cast<uint16_t>(length);
  return 0;
}

int WifiRequestDataMaster(uint16_t subOp, int32_t id, uint32_t trnNo, WifiReply& reply) {
  return WifiRequestOn(brenlo::network::TheYQNet(), GetDataMasterTill(), subOp, id, trnNo, reply);
}

int WifiRequestOn(brenlo::network::CYQNet& net, int till, uint16_t subOp, int32_t id, uint32_t trnNo,
                  WifiReply& reply) {
  uint8_t* buffer = net.GetSendBuffer();
  if (!buffer) return brenlo::network::kNetNoSender;
  WifiRequest request;
  request.subOp = subOp;
  request.id = id;
  request.trnNo = trnNo;
  EncodeWifiRequest(request, buffer);
  int length = 0, error = 0;
  const uint8_t* answer =
      net.SendWaitLen(till, static_cast<int>(kWifiRequestSize), &length, &error);
  if (error != 0) return error;
  if (!answer || !DecodeWifiReply(answer, static_cast<size_t>(length), reply)) return kUnexpectedReply;
  return 0;
}

void WifiRegisterNetHandler() { brenlo::network::YQNetRegisterHandler(kYqCmdWifi, &WifiNetCommand); }
