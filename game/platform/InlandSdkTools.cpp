/*
 * Forwards game requests to the platform host by method name and turns the replies into plain
 * types. The operations share one private call function, which takes its arguments as host values.
 * A static lookup finds or creates the component and records it in the engine's singleton store,
 * which Awake and OnDestroy keep in step with the component's life. Results that come later enter
 * through OnMessage, which passes the two video results to event listeners and logs or simply
 * accepts the rest. The date functions convert between millisecond counts and time points.
 */
#include "game/platform/InlandSdkTools.h"

#include "engine/Engine.h"

#include <charconv>
#include <typeindex>

namespace {

// The store is keyed by type, so the lookup, Awake and OnDestroy must share this key to work on
// the same slot.
std::type_index Key() { return std::type_index(typeid(InlandSdkTools)); }

// Copies the view into an owned string, so the host value does not depend on the caller's buffer.
engine::HostValue Text(std::string_view s) { return std::string(s); }

}  // namespace

// --- lookup ---------------------------------------------------------------------------------

InlandSdkTools* InlandSdkTools::instance() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    auto& store = e->GetSingletons();
    // The static cast relies on this key holding nothing but InlandSdkTools pointers, which is
    // what the code here stores under it.
    if (auto* c = store.GetInstance(Key())) return static_cast<InlandSdkTools*>(c);
    engine::Scene& scene = e->GetScene();
    // A bridge already in the scene may be asked for before its Awake has recorded it; searching
    // first avoids creating a second one.
    if (auto* found = scene.FindObjectOfType<InlandSdkTools>()) {
        store.SetInstance(Key(), found);
        return found;
    }
    engine::SceneObject* obj = scene.CreateObject(std::string(kObjectName), scene.Find("Main"));
    auto* created = obj->AddComponent<InlandSdkTools>();
    // Awake fills the slot only when it is empty, so this line makes the record certain whether or
    // not Awake has run by now.
    store.SetInstance(Key(), created);
    return created;
}

void InlandSdkTools::Awake() {
    auto& store = GetEngine().GetSingletons();
    // The first bridge keeps the slot. A second component does not replace it, but still sends
    // "Initialize" below.
    if (!store.GetInstance(Key())) store.SetInstance(Key(), this);
    Initialize();
}

void InlandSdkTools::OnDestroy() {
    auto& store = GetEngine().GetSingletons();
    // Only the recorded bridge clears the slot, so destroying a duplicate leaves the recorded one
    // reachable. Without the clearing, instance() would return a pointer to a destroyed component;
    // with it, the next call searches or creates again.
    if (store.GetInstance(Key()) == this) store.SetInstance(Key(), nullptr);
}

// --- host operations ------------------------------------------------------------------------

// The activity handle is the engine's host, asked of the engine on every call: a host installed
// later is never reached through a stale handle.
engine::HostValue InlandSdkTools::CallHost(std::string_view method, std::vector<engine::HostValue> args) {
    return GetEngine().GetHost().Call(method, args);
}

void InlandSdkTools::Initialize() { CallHost("Initialize"); }
int InlandSdkTools::PositiveConfigInt(std::string_view key, int defaultValue, std::string_view owner) {
    InlandSdkTools* sdk = instance();
    // A missing bridge reads as 0 and so joins the "not set" case below.
    const int v = sdk ? sdk->GetConfigInt(key) : 0;
    // With a default of 5, an answer of 3 gives 3, an answer of 0 gives 5 silently, and -2 gives 5
    // with a warning.
    if (v == 0) return defaultValue;
    if (v < 0) {
        if (engine::Engine* e = engine::Engine::Current())
            e->GetLog().Warning("{}: host value {} = {} is negative; using {}", owner, key, v, defaultValue);
        return defaultValue;
    }
    return v;
}

int InlandSdkTools::GetConfigInt(std::string_view key) { return engine::HostInt(CallHost("GetConfigInt", {Text(key)})); }
bool InlandSdkTools::GetConfigBoolean(std::string_view key) {
    return engine::HostBool(CallHost("GetConfigBoolean", {Text(key)}));
}
bool InlandSdkTools::IncludeAD() { return engine::HostBool(CallHost("includeAD")); }
bool InlandSdkTools::ShowState(std::string_view key) { return engine::HostBool(CallHost("showState", {Text(key)})); }
bool InlandSdkTools::IsReadyRewardVideo() { return engine::HostBool(CallHost("isReadyRewardVideo")); }
void InlandSdkTools::LoadRewardVideo() { CallHost("loadRewardVideo"); }
void InlandSdkTools::ShowRewardVideoAD(std::string_view placement) { CallHost("showRewardVideoAD", {Text(placement)}); }
void InlandSdkTools::LoadInterstitial() { CallHost("loadInterstitial"); }
void InlandSdkTools::LoadInterstitialVideoAd() { CallHost("loadInterstitialVideoAd"); }
void InlandSdkTools::LoadAndShowInterstitialVideoAd(std::string_view type) {
    CallHost("loadAndShowInterstitialVideoAd", {Text(type)});
}
void InlandSdkTools::OpenBannerAD(std::string_view placement, bool top) {
    // The position travels in the method name, not as an argument; the placement is passed the
    // same way for both.
    CallHost(top ? "openBannerADTop" : "openBannerADBottom", {Text(placement)});
}
void InlandSdkTools::CloseBannerAD() { CallHost("closeBannerAD"); }
void InlandSdkTools::CustomEvent(std::string_view eventName) { CallHost("CustomEvent", {Text(eventName)}); }
void InlandSdkTools::CustomEventMap(std::string_view eventName, std::string_view key, std::string_view value) {
    CallHost("CustomEventMap", {Text(eventName), Text(key), Text(value)});
}
void InlandSdkTools::OnUnlockStage(std::string_view stage) { CallHost("OnUnlockStage", {Text(stage)}); }
std::string InlandSdkTools::GetChannelName() { return engine::HostText(CallHost("getChannelName")); }
void InlandSdkTools::LeisureGameSubject() { CallHost("LeisureGameSubject"); }
bool InlandSdkTools::ShowMarket() { return engine::HostBool(CallHost("showMarket")); }
void InlandSdkTools::GotoMarket() { CallHost("gotoMarket"); }
void InlandSdkTools::ShowUserCenter() { CallHost("showUserCenter"); }
void InlandSdkTools::ExitSDK() { CallHost("exit"); }

// --- date functions -------------------------------------------------------------------------

InlandSdkTools::DateTime InlandSdkTools::GetStandardTime() {
    const engine::HostValue answer = CallHost("getStandardTime");
    std::int64_t ms = 0;
    bool ok = false;
    if (std::holds_alternative<int>(answer)) {
        ms = std::get<int>(answer);
        ok = true;
    } else if (std::holds_alternative<std::string>(answer)) {
        const std::string& s = std::get<std::string>(answer);
        // ms is 64 bits wide, so a present-day count such as 1700000000000 fits; a number too
        // large for it sets ec.
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), ms);
        // The whole text must be the number: "1700x" stops at the x and is refused, as are empty
        // text and a leading space or plus sign.
        ok = ec == std::errc() && end == s.data() + s.size() && !s.empty();
    }
    if (!ok) {
        GetEngine().GetLog().Error("InlandSdk: getStandardTime answered no count of milliseconds");
        // A partly read text such as "12ab" has already put 12 into ms, so it must be reset before
        // the conversion.
        ms = 0;
    }
    curdateTime = dtVal2Bcd(ms);
    return curdateTime;
}

InlandSdkTools::DateTime InlandSdkTools::dtVal2Bcd(std::int64_t ms) {
    // The clock's tick differs between platforms, so the count is converted to it: with
    // microsecond ticks, 1500 ms becomes 1500000.
    return DateTime(std::chrono::duration_cast<DateTime::duration>(std::chrono::milliseconds(ms)));
}

InlandSdkTools::DateTime InlandSdkTools::NowTime() {
    // The engine's clock comes first, so game time follows a clock the host has set; the system
    // clock serves only when no engine is running.
    if (engine::Engine* e = engine::Engine::Current()) return dtVal2Bcd(e->GetClock().UtcMilliseconds());
    return std::chrono::system_clock::now();
}

std::uint64_t InlandSdkTools::GetDateTime(DateTime dt) {
    // The cast drops the fraction: 1999 ms after the epoch gives 1.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(dt.time_since_epoch()).count();
    // Tested while the count is still signed, because a negative number cast to unsigned would
    // become a huge one.
    if (seconds < 0) {
        GetEngine().GetLog().Error("InlandSdk: GetDateTime: the date lies before 1970-01-01");
        return 0;
    }
    return static_cast<std::uint64_t>(seconds);
}

// --- host messages --------------------------------------------------------------------------

void InlandSdkTools::OnMessage(std::string_view method, std::string_view text) {
    // Method names are compared exactly, letter case included; a name that matches no branch ends
    // in the warning at the bottom.
    engine::Log& log = GetEngine().GetLog();
    if (method == "ShowAwardVideoCallBack") {
        // A watched video with nobody to reward would be lost without a word.
        if (OnAwardVideoCallBack.Empty())
            log.Warning("InlandSdk: ShowAwardVideoCallBack arrived with no advertising manager listening");
        // Listeners run inside this call, before OnMessage returns to its caller.
        OnAwardVideoCallBack.Invoke(std::string(text));
    } else if (method == "ShowAwardVideoFailedCallBack") {
        OnAwardVideoFailedCallBack.Invoke(std::string(text));
    } else if (method == "ShareCallBack" || method == "GotoMarketCallBack") {
        // Accepted; nothing follows.
    } else if (method == "sensitiveWordsCheckNickNameCallBackSuccess") {
        log.Info(std::string(kSensitiveWordsSuccess) + std::string(text));
    } else if (method == "sensitiveWordsCheckNickNameCallBackFailed") {
        log.Info(std::string(kSensitiveWordsFailed) + std::string(text));
    } else {
        log.Warning("InlandSdk: unknown host message '{}' ignored", method);
    }
}
