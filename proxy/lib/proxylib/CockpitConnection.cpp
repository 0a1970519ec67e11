#include "proxy/lib/proxylib/CockpitConnection.h"

#include "proxy/lib/communication/ProxyFrameCodec.h"
#include "proxy/lib/communication/ProxyTimings.h"
#include "proxy/lib/proxylib/CockpitListeningSocket.h"
#include "proxy/lib/proxylib/ProxyLog.h"
#include "vqlib/vqprt/proxy/ProxyStateIndication.h"

using Proxy::CLogMessageTypes;

CCockpitConnection::CCockpitConnection(CCockpitListeningSocket* link)
    : m_pCommunication(std::make_unique<CFalconSocketCommunication>(this, true)), m_pLink(link)
{
    StartSupervision();
}

CCockpitConnection::~CCockpitConnection()
{
    Base::CTimer::Stop();
    if (m_pCommunication->IsConnected())
        m_pCommunication->Disconnect();
    RemoveAll();
    if (m_IsInitialilzed)
        m_pLink->DecConnectionCounter();
    // The communication asks this connection for its name while it goes: let it go while the
    // name still exists (members are destroyed after this body, the name before it).
    m_pCommunication.reset();
}

void CCockpitConnection::Init()
{
    PROXY_CHECK(!m_IsInitialilzed, m_Name.GetString(), "already initialized !!!!!!");
    m_IsInitialilzed = TRUE;
    m_pLink->IncConnectionCounter();
}

void CCockpitConnection::StartSupervision()
{
    Base::CTimer::Stop();
    Base::CTimer::SetTimer(static_cast<int>(Proxy::GetProxyTimings().msKeepAliveTimeout), 1);
    PROXY_CHECK(Base::CTimer::Start(), m_Name.GetString(), "start timer failed");
}

void CCockpitConnection::OnAddressListChanged()
{
    m_Name.Format("%s-%s", m_pLink->GetName().GetString(), GetActiveAdressesAsString().GetString());
}

[[gnu::hot]] void CCockpitConnection::OnCommand(BYTE firstByte, BYTE source, BYTE destination, BYTE* frame,
                                                DWORD length)
{
    if (firstByte == kStateDumpFirstByte && length == kStateDumpLength) {
        m_pLink->OnStateDumpRequested();
        return;
    }
    if (!Find(source, TRUE)) {
        if (source == CLogMessageTypes::kProxyBusAddress) {
            RefuseClaim(source, "the proxy's own address");
            return;
        }
        // A connection of a host that holds its bound gives the address up; any other holder
        // keeps it, and this control center is closed.
        const bool held = m_pLink->IsControlCenterConnected(source);
        CCockpitConnection* const squatter = held ? m_pLink->FindSquatter(source) : nullptr;
        if (held && squatter == nullptr) {
            PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_WARNING, "a ControlCenter with address: %d already connected",
                      source);
            CString text1;
            text1.Format("%d", source);
            m_pLink->OnLogMessage(CLogMessageTypes::Severity_Warning, CLogMessageTypes::Type_AlreadyConnected, text1,
                                  CString());
            m_pCommunication->Disconnect();
            AsyncShutdown();
            return;
        }
        if (GetAddressCount() > 0)
            m_pLink->OnRelayEvent(Proxy::ERelayEvent::ForeignSender, m_Name, GetActiveAdressesAsString(), source);
        // An address a module of the link answers from is that module's, not a control center's.
        if (m_pLink->IsModuleAddress(source)) {
            RefuseClaim(source, "a module's address");
            return;
        }
        if (GetAddressCount() >= kMaxAddresses) {
            RefuseClaim(source, "too many addresses on one connection");
            return;
        }
        if (!m_pLink->MakeRoomForAddress(*this, squatter)) {
            RefuseClaim(source, "too many addresses from one host");
            return;
        }
        if (squatter != nullptr)
            m_pLink->TakeAddressOver(*squatter, source, *this);
        AddAddress(source);
        m_TakenOver.set(source, squatter != nullptr);
        m_pLink->OnControlCenterAddressAdded(source);
    }
    m_pLink->OnCommandFromControlCenter(source, destination, frame, length);
}

[[gnu::hot]] bool CCockpitConnection::OnCommandRun(const CFrameRun& run)
{
    // Together only from an address this connection holds: a claim, a refusal or a state dump
    // request is handled frame by frame. With the data lines on, the frames go one by one for
    // their lines' order.
    if (PROXY_LOGGED(PROXY_LEVEL_DATA) || run.HasFrame(kStateDumpFirstByte, kStateDumpLength) ||
        !Find(run.GetSource(), TRUE))
        return false;
    m_pLink->OnCommandRunFromControlCenter(run);
    return true;
}

void CCockpitConnection::RefuseClaim(BYTE source, const char* reason)
{
    if (m_Refused.test(source))
        return;
    m_Refused.set(source);
    PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_WARNING, "frames from address %d dropped: %s", source, reason);
    // Told to this control center alone: the others and the event log are not flooded by a
    // center that sends from many addresses.
    CString text1;
    text1.Format("%d", source);
    SendLogMessage(source, CLogMessageTypes::Severity_Warning, CLogMessageTypes::Type_AlreadyConnected, text1,
                   CString());
}

[[gnu::hot]] void CCockpitConnection::OnKeepAliveReceived(BYTE source)
{
    // A refused connection is on its way out; its keep-alive changes nothing.
    if (!m_pCommunication->IsConnected())
        return;
    // A refused address was logged once already.
    if (!Find(source, TRUE) && !m_Refused.test(source))
        PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_WARNING, "Lebenszeichen with invalid sender address received");
    StartSupervision();
}

void CCockpitConnection::OnDisconnect()
{
    AsyncShutdown();
    RemoveAll();
}

void CCockpitConnection::OnShortFrame()
{
    m_pLink->OnRelayEvent(Proxy::ERelayEvent::ShortFrame, m_Name, CString(), 0);
}

void CCockpitConnection::OnCommunicationError()
{
    PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_WARNING, "OnCommunicationError()");
}

void CCockpitConnection::SendLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2)
{
    m_pLink->OnLogMessage(severity, type, text1, text2);
}

void CCockpitConnection::SendLogMessage(BYTE destination, BYTE severity, BYTE type, const CString& text1,
                                        const CString& text2)
{
    Proxy::CProxyStateIndication indication(severity, type);
    indication.SetParameter1(text1);
    indication.SetParameter2(text2);
    indication.SetLinkID(m_pLink->GetLinkID());
    Proxy::CMessageBuffer buffer{m_SendBuffer.data(), kSendBufferSize, 0};
    if (!indication.Encode(CLogMessageTypes::kProxyBusAddress, destination, buffer)) {
        PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_ERROR, "StateIndication.Encode failed");
        return;
    }
    if (!Proxy::EncodeMessage(buffer)) {
        PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_ERROR, "EncodeTelegram failed");
        return;
    }
    m_pCommunication->Send(buffer.m_pData, buffer.m_nLength);
}

void CCockpitConnection::Disconnect()
{
    m_pCommunication->Disconnect();
    RemoveAll();
}

void CCockpitConnection::AsyncShutdown()
{
    Base::CTimer::Stop();
    Base::CTimer::SetTimer(1, 1);
    Base::CTimer::Start();
}

void CCockpitConnection::OnTimer()
{
    PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_INFO, "Shutdown ControlCenterConnection(%s) Close or Timeout",
              m_pCommunication->GetAddressText(false).GetString());
    Base::CTimer::Stop();
    CCockpitListeningSocket* const link = m_pLink;
    const CString name = m_Name;
    // Destroys this object: only the copies above may be used after it.
    link->RemoveControlCenterConnection(this);
    link->OnRelayEvent(Proxy::ERelayEvent::ControlCenterRemoved, link->GetName(), name, 0);
}

void CCockpitConnection::LogCurrentState()
{
    const char* id = m_Name.GetString();
    PROXY_LOG(id, PROXY_LEVEL_INFO, "%s", m_Name.GetString());
    PROXY_LOG(id, PROXY_LEVEL_INFO, "%s", m_pCommunication->GetAddressText(false).GetString());
    PROXY_LOG(id, PROXY_LEVEL_INFO, "IsInitialilzed: %d", m_IsInitialilzed);
    PROXY_LOG(id, PROXY_LEVEL_INFO, "%s", GetActiveAdressesAsString().GetString());
}
