#include "vqdlm/m_gaging/probesetup/SensorPreviewWnd.h"

#include "platform/ui/DeviceContext.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdlm/m_gaging/probesetup/internal/Colours.h"
#include "vqlib/vqbas/config/InstallPaths.h"

namespace {

constexpr const char* kNoSensor = "nosensor";

bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

CString PicturePath(const char* name)
{
    CString path = GetControlDirectory();
    path += "/";
    path += name;
    path += ".bmp";
    return path;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSensorPreviewWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

bool CSensorPreviewWnd::IsSafePictureName(const CString& name)
{
    if (name.IsEmpty())
        return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        if (!IsNameCharacter(name[i]))
            return false;
    }
    return true;
}

int CSensorPreviewWnd::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    m_Default.LoadBitmap(kDefaultPicture);
    return 0;
}

bool CSensorPreviewWnd::LoadFile(const CString& path)
{
    m_Picture.DeleteBitmap();
    m_Picture.LoadBitmapFromFile(path);
    if (!m_Picture.IsLoaded())
        return false;
    m_Source = path;
    return true;
}

void CSensorPreviewWnd::SetSensorType(const CString& name)
{
    if (name == m_Name)
        return;
    m_Name = name;
    m_Source.Empty();
    bool loaded = false;
    if (IsSafePictureName(name)) {
        loaded = LoadFile(PicturePath(name));
    } else if (CLogComponent* log = PageFrame::CPageLibrary::LibraryLog()) {
        LOG_MSG(log, LOGLEVEL_WARNING, "sensor picture name \"%s\" refused: only letters, digits, '-' and '_'",
                name.GetString());
    }
    if (!loaded)
        loaded = LoadFile(PicturePath(kNoSensor));
    if (!loaded) {
        m_Picture.DeleteBitmap();
        m_Picture.LoadBitmapFromResource(kDefaultPicture);
        if (m_Picture.IsLoaded())
            m_Source = "#4004";
    }
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

BOOL CSensorPreviewWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;  // OnPaint fills the whole client area
}

void CSensorPreviewWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kWhite);
    if (m_Picture.Normalize(dc.GetSafeHdc(), client))
        return;
    if (m_Default.GetSafeHandle() == nullptr)
        return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* previous = memory.SelectObject(&m_Default);
    const bool centre = client.Width() > kDefaultSize && client.Height() > kDefaultSize;
    const int x = centre ? (client.Width() - kDefaultSize) / 2 : 0;
    const int y = centre ? (client.Height() - kDefaultSize) / 2 : 0;
    dc.BitBlt(x, y, kDefaultSize, kDefaultSize, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(previous);
}
