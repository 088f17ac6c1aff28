// The named web handlers of the handler table: what a page gets when it calls
// "CallHandler" with one of their names, and what that does in the host. Each
// takes the parameter text (possibly null) and the call's context and returns
// a new BSTR: the JSON of a result bag, or a plain text where noted. UI thread.
#pragma once

#include "web/WebHandlerTable.h"

#include <string>

namespace webinterface {

// Values and states.
BSTR getSystemInfo(BSTR params, const HandlerCallContext& context); // deviceUuid to trusted pages only
BSTR getNetworkInfo(BSTR params, const HandlerCallContext& context);
BSTR getLoginStatus(BSTR params, const HandlerCallContext& context);
BSTR getUserType(BSTR params, const HandlerCallContext& context);
BSTR getPlayingVideoInfo(BSTR params, const HandlerCallContext& context);
BSTR getMyVideoNum(BSTR params, const HandlerCallContext& context);
BSTR getTraceInfo(BSTR params, const HandlerCallContext& context);
BSTR getAdRecommendationSwitch(BSTR params, const HandlerCallContext& context);
// Plain texts.
BSTR getCurrentCid(BSTR params, const HandlerCallContext& context);
BSTR getCurrentVid(BSTR params, const HandlerCallContext& context);
BSTR getCurrentTitle(BSTR params, const HandlerCallContext& context);
BSTR isTqMiniGameEnable(BSTR params, const HandlerCallContext& context);
BSTR getVelmi32(BSTR params, const HandlerCallContext& context); // trusted pages only
BSTR getVelmi(BSTR params, const HandlerCallContext& context);   // trusted pages only
BSTR getChannelInfo(BSTR params, const HandlerCallContext& context);
BSTR getMacList(BSTR params, const HandlerCallContext& context); // trusted pages only
BSTR getSession(BSTR params, const HandlerCallContext& context); // trusted pages only
BSTR getDovSdkVersion(BSTR params, const HandlerCallContext& context);
BSTR getAdUnionId(BSTR params, const HandlerCallContext& context); // trusted pages only
BSTR getGamrikSDKVersion(BSTR params, const HandlerCallContext& context);
BSTR getAdTqGameAuthStatus(BSTR params, const HandlerCallContext& context);

// Acting on the host.
BSTR login(BSTR params, const HandlerCallContext& context);
BSTR logout(BSTR params, const HandlerCallContext& context);
BSTR switchAccount(BSTR params, const HandlerCallContext& context);
BSTR vipPurchase(BSTR params, const HandlerCallContext& context);
BSTR play(BSTR params, const HandlerCallContext& context);
BSTR search(BSTR params, const HandlerCallContext& context);
BSTR setAdRecommendationSwitch(BSTR params, const HandlerCallContext& context);
BSTR MainPlayerReplay(BSTR params, const HandlerCallContext& context);
// The game download operations.
BSTR gameOper(BSTR params, const HandlerCallContext& context);

// {"code":-1,"msg":"not implement"}.
BSTR notImplement(BSTR params, const HandlerCallContext& context);

} // namespace webinterface

// Whether the host's detail record of the main player's play id names what
// that player plays now.
bool IsDetailInfoOfCurrentPlay();
