// CPlayerPageDetailInfoMgr: keeps, per player id, the video whose detail page is
// shown, the one before it and the one that comes next. Answers at once; a new
// next-video detail is fired as NextPlayInfo to the sinks of every live object.
#include "hostapi/PlayerPageDetailInfoMgr.h"
#include "DataServiceLib/DataServiceBackend.h"
#include "DataServiceLib/DataServiceClassTable.h"
#include "com/Bstr.h"
#include "com/ConnectionPoint.h"
#include "core/Utf.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace dataservice {
namespace {

const IID* const kEventTable[] = {&IidOf<_IPlayerPageDetailInfoMgrEvent>()};

// Objects hold no detail data of their own. The records live in the shared backend under the
// player id, so each object sees what another one has set.
class CPlayerPageDetailInfoMgr final : public hostlib::TComObject<IPlayerPageDetailInfoMgr>,
                                       public com::CConnectionPointContainerImpl
{
public:
    CPlayerPageDetailInfoMgr() : com::CConnectionPointContainerImpl(kEventTable)
    {
        // Live() holds plain pointers without references, so being listed does not keep an object
        // alive; the destructor takes it out again.
        std::lock_guard<std::mutex> lock(LiveLock());
        Live().push_back(this);
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // The connection point container is a second base with its own IUnknown part, so it is
        // answered here and the other ids go to TComObject.
        if (ppv && riid == IidOf<IConnectionPointContainer>()) {
            *ppv = static_cast<IConnectionPointContainer*>(this);
            AddRef();
            return S_OK;
        }
        return hostlib::TComObject<IPlayerPageDetailInfoMgr>::QueryInterface(riid, ppv);
    }
    // Both bases declare AddRef and Release. Forwarding them to TComObject gives the object one
    // count, whichever interface pointer is used.
    ULONG AddRef() override { return hostlib::TComObject<IPlayerPageDetailInfoMgr>::AddRef(); }
    ULONG Release() override { return hostlib::TComObject<IPlayerPageDetailInfoMgr>::Release(); }

    HRESULT SetCurrentVideoDetail(BSTR bstrPlayerId, BSTR bstrVid) override
    {
        auto& backend = CDataServiceBackend::Instance();
        const std::u16string player(BstrView(bstrPlayerId)), vid(BstrView(bstrVid));
        backend.RecordCall(u"SetCurrentVideoDetail(" + player + u"," + vid + u")");
        DetailRecord& record = backend.Detail(player);
        // Setting the same vid again must not move the history. After A and then B, prevVid is A;
        // a second B leaves it at A, where an unconditional shift would make it B.
        if (record.currentVid != vid) {
            record.prevVid = record.currentVid;
            record.currentVid = vid;
        }
        return S_OK;
    }
    HRESULT SetNextVideoDetail(BSTR bstrPlayerId, BSTR bstrCid, BSTR bstrNextVid, BSTR bstrNextTitle,
                               BSTR bstrNextPic, BSTR bstrExtra) override
    {
        auto& backend = CDataServiceBackend::Instance();
        const std::u16string player(BstrView(bstrPlayerId));
        backend.RecordCall(
            u"SetNextVideoDetail(" + player + u"," + std::u16string(BstrView(bstrCid)) + u"," +
            std::u16string(BstrView(bstrNextVid)) + u"," + std::u16string(BstrView(bstrNextTitle)) + u"," +
            std::u16string(BstrView(bstrNextPic)) + u"," + std::u16string(BstrView(bstrExtra)) + u")");
        // The record is updated before the event goes out, so a sink that reads it back finds the
        // new values. The cid and the extra text are not stored here; they appear only in the call
        // record and the event.
        DetailRecord& record = backend.Detail(player);
        record.nextVid = BstrView(bstrNextVid);
        record.nextTitle = BstrView(bstrNextTitle);
        record.nextPic = BstrView(bstrNextPic);
        // Fires on each call, even when the values are the same as before. The caller's BSTRs are
        // passed on without copying and must stay valid until this returns.
        FireNextPlayInfo({bstrPlayerId, bstrCid, bstrNextVid, bstrNextTitle, bstrNextPic, bstrExtra});
        return S_OK;
    }
    HRESULT GetPrevVid(BSTR bstrPlayerId, BSTR* pbstrVid) override
    {
        // Gives the vid that SetCurrentVideoDetail last pushed aside for this player, as a new
        // string the caller frees.
        if (!pbstrVid)
            return E_POINTER;
        *pbstrVid = SysAllocStringView(
            CDataServiceBackend::Instance().Detail(std::u16string(BstrView(bstrPlayerId))).prevVid);
        return S_OK;
    }
    HRESULT SetDetailPagePureVersion(BSTR bstrPlayerId, BSTR bstrVid, BOOL bPure) override
    {
        auto& backend = CDataServiceBackend::Instance();
        const std::u16string player(BstrView(bstrPlayerId));
        backend.RecordCall(u"SetDetailPagePureVersion(" + player + u"," + std::u16string(BstrView(bstrVid)) +
                           u"," + (bPure ? u"1" : u"0") + u")");
        // Flags the player's record as a whole; bstrVid goes into the call record only and is not
        // compared with currentVid.
        backend.Detail(player).pure = bPure;
        return S_OK;
    }
    HRESULT SetLoadingTimeCost(BSTR bstrPlayerId, LONG lTimeMs) override
    {
        auto& backend = CDataServiceBackend::Instance();
        const std::u16string player(BstrView(bstrPlayerId));
        backend.RecordCall(u"SetLoadingTimeCost(" + player + u"," + core::FromUtf8(std::to_string(lTimeMs)) +
                           u")");
        backend.Detail(player).loadingTimeMs = lTimeMs;
        return S_OK;
    }

private:
    ~CPlayerPageDetailInfoMgr() override
    {
        // Takes LiveLock, which is not recursive, so the last reference to an object must never be
        // released while the same thread holds that lock.
        std::lock_guard<std::mutex> lock(LiveLock());
        auto& live = Live();
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
    }

    static std::mutex& LiveLock()
    {
        static std::mutex s_lock;
        return s_lock;
    }
    static std::vector<CPlayerPageDetailInfoMgr*>& Live()
    {
        static std::vector<CPlayerPageDetailInfoMgr*> s_live;
        return s_live;
    }

    // The six texts go out as they came (null stays an empty BSTR).
    static void FireNextPlayInfo(const std::vector<BSTR>& texts)
    {
        // Exactly six texts are expected, because the call below reads args[0] to args[5] without
        // checking the size.
        std::vector<VARIANT> args(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            // The variants only borrow the strings. They are not cleared afterwards, since that
            // would free BSTRs that belong to the caller.
            args[i].vt = VT_BSTR;
            args[i].bstrVal = texts[i];
        }
        // Every object stays alive while its sinks are called; a sink may release it.
        std::vector<CComPtr<IPlayerPageDetailInfoMgr>> objects;
        {
            // The lock covers only the copying of the list. Sinks run without it, as one may
            // create or release an object of this class and so need the same lock. The references
            // in objects are dropped after the unlock too, so a destructor started by them can
            // take it.
            std::lock_guard<std::mutex> lock(LiveLock());
            for (CPlayerPageDetailInfoMgr* p : Live())
                objects.emplace_back(p);
        }
        for (const auto& object : objects) {
            // The downcast holds because only this class's constructor puts pointers into Live().
            auto* self = static_cast<CPlayerPageDetailInfoMgr*>(object.p);
            // A null point means there is nothing to fire on for this object, and the loop goes on
            // with the next.
            if (com::CConnectionPoint* point =
                    self->ConnectionPointOf(IidOf<_IPlayerPageDetailInfoMgrEvent>()))
                point->FireDispatch(PageDetailEventId::NextPlayInfo,
                                    {args[0], args[1], args[2], args[3], args[4], args[5]});
        }
    }
};

// Ties the class id to its factory during static initialisation, before main code asks for the
// object.
DataServiceClassRegistrar s_registrar("{D3D8B1E8-2294-4B57-AF24-43ADF709CC43}",
                                      &hostlib::CreateComObject<CPlayerPageDetailInfoMgr>);

} // namespace
} // namespace dataservice
