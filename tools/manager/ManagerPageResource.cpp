/*
 * Holds the HTML of the manager's pages as one raw string and registers it as a binary resource.
 * The string is cut into named sections: HTML_HEADER and HTML_FOOTER carry the opening and the
 * closing part of a document, the others hold page bodies or fragments of them. A name between
 * tildes marks a place to fill in: SYSTEM_UPDATE contains ~SYSTEM_UPDATE_RUN~, and the section of
 * that name holds the link for it. The href targets tie the text to the page classes, because
 * CManagerPage hands a clicked target to OnLinkClicked.
 */
#include "tools/manager/ManagerPageText.h"

#include "platform/ui/BinaryResource.h"

#include <vector>

namespace {

// The manager's page texts: named sections between <NAME> and </NAME>; text outside them (the
// separator lines) is ignored. PAGE_COLOR in the header becomes the page colour.
constexpr char kManagerPageHtml[] = R"html(// -------------------------
<HTML_HEADER>
<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">
<html xmlns="http://www.w3.org/1999/xhtml">
<head>
<title>Korvel</title>
<style type="text/css" media="screen">
H1 { font-size: 100%; font-weight: bold; border-bottom: 1px solid lightgrey; }
H2 { font-size: 110%; font-weight: bold; }
H5 { font-size: 100%; text-align: left; margin-left: 25px; margin-top: 2px; margin-bottom: 2px; }
H6 { font-size: 100%; text-align: right; margin-right: 25px; margin-top: 5px; margin-bottom: 5px; }
body { font-family: Arial; font-size: 70%; font-weight: normal; background-color: PAGE_COLOR; }
pre { font-family: "Courier New", Courier; font-size: 100%; font-weight: normal; }
A, A:visited { color: #1200C1; text-decoration: none; cursor: hand; }
A:hover { text-decoration: underline; }
</style>
</head>
<body scroll="no" onselectstart="return false;">
</HTML_HEADER>
// -------------------------
<HTML_FOOTER>
</body>
</html>
</HTML_FOOTER>
// -------------------------
<GENERIC_WELCOME>
<br />
<h2>Welcome<br />&nbsp;&nbsp;&nbsp;&nbsp;to Cockpit manager</h2>
<p>This tool will help you to administrate the advanced options of your Korvel Cockpit und the active Tarvos installation.<br />
Please select one of the following options:</p>
<ul>
<li><a href="ID_CONTEXT_COMPORTS">Serial Port Summary and Driver Validation...</a></li>
<li><a href="ID_CONTEXT_PROXY">Falcon Service Installation...</a></li>
<li><a href="ID_CONTEXT_VOXA">Advanced VOXA Support...</a></li>
<li><a href="ID_CONTEXT_SYSTEM">Control Registration and System Update...</a></li>
</ul>
<p>The following <b>External Tools</b> are available for advanced service requirements</p>
<ul>
<li><a href="SERVICE_VIEWLOG">Open Windows Eventlog...</a></li>
<li><a href="SERVICE_SETCOM">Setup Proxy Server Communication Settings...</a></li>
<li><a href="SERVICE_DEVCONFIG">Start Device Configurator...</a></li>
</ul>
<h5><a href="WELCOME_EXIT">Exit Cockpit Manager</a></h5>
</GENERIC_WELCOME>
// -------------------------
<SYSTEM_UPDATE>
<br />
<h1>These options will</h1>
<ul>
<li>Import the Cockpit and Tarvos Database files</li>
<li>Convert the files to the new formats</li>
<li>Backup and discard the old files</li>
<li>Transfer all registry settings to new formats</li>
<li>Clear and clean unused registry entries</li>
<li>Import and convert cockpit.ini file</li>
<li>Validate the current installation</li>
</ul>
~SYSTEM_UPDATE_RUN~
~SYSTEM_UPDATE_TXT~
~SYSTEM_VALIDATE_RUN~
~SYSTEM_VALIDATE_TXT~
</SYSTEM_UPDATE>
// -------------------------
<SYSTEM_UPDATE_RUN>
<h5><a href="SYSTEM_UPDATE_RUN">Execute Update...</a></h5>
</SYSTEM_UPDATE_RUN>
// -------------------------
<SYSTEM_UPDATE_TXT>
<h5><a href="SYSTEM_UPDATE_TXT">Review Update Report...</a></h5>
</SYSTEM_UPDATE_TXT>
// -------------------------
<SYSTEM_VALIDATE_RUN>
<h5><a href="SYSTEM_VALIDATE_RUN">Validate Installation...</a></h5>
</SYSTEM_VALIDATE_RUN>
// -------------------------
<SYSTEM_VALIDATE_TXT>
<h5><a href="SYSTEM_VALIDATE_TXT">Review Validation Report...</a></h5>
</SYSTEM_VALIDATE_TXT>
// -------------------------
<SYSTEM_TEST_FACILITY>
<h1>These options will</h1>
<ul>
<li>Mark this installation as a <b>Test Facility</b> installation</li>
</ul>
<h2>Warning</h2>
<p><b>It is recommended to use this option only in case of running the Korvel Cockpit or any of it's software<br />components on test stands in conjunction with test racks.</b></p>
<p><b>Enabling this option for regular installations may result in unexpected errors.</b></p>
</SYSTEM_TEST_FACILITY>
// -------------------------
<TARVOS_REGISTRATION>
<br />
<h1>These options will</h1>
<ul>
<li>Register or reregister the Tarvos Active-X Control</li>
<li>Unregister the Tarvos Active-X Control</li>
<li>Mark or Unmark this Installation as a PC4700 Installation</li>
</ul>
<h2>Warning</h2>
<p><b>It is not recommended, to unrigister the Tarvos control if you want to use any of the featers exported by the control or the Cockpit Software.</b></p>
<h5><a href="TARVOS_REREGISTRATION">Register Control...</a></h5>
<h5><a href="TARVOS_DEREGISTRATION">Unregister Control (Not recommended!)...</a></h5>
~TARVOS_REGISTRATION_TXT~
<p><b>You will need to restart the Control Center to apply the changes</b></p>
<h5><a href="PC4700_REMARK">Set PC4700 Marker...</a></h5>
<h5><a href="PC4700_UNMARK">Clear PC4700 Marker (Not recommended!)...</a></h5>
</TARVOS_REGISTRATION>
// -------------------------
<TARVOS_REGISTRATION_TXT>
<h5><a href="TARVOS_REGISTRATION_TXT">Review Report...</a></h5>
</TARVOS_REGISTRATION_TXT>
// -------------------------
<COMPORT_ENUM_TXT>
<br />
<h1>Disable Windows Scan for serial Mouse or MODEM</h1>
<p>During startup, Windows is scanning the serial ports, for a serial mouse or modem. Due to the fact that the Korvel Hardware is sending keep alive messages, the port scans should be disabled.<br /><br />
Please run <b>Disable Pointing Device</b> on all Serial Ports not used for Serial Mouse support.<br />
~COMPORT_ENUM_TXP~</p>
</COMPORT_ENUM_TXT>
// -------------------------
<COMPORT_ENUM_TXP>
<b>We recommend, to add the /fastdetect switch to your boot.ini file.</b>
</COMPORT_ENUM_TXP>
// -------------------------
<COMPORT_BUGGY_TXT>
<br />
<h1>You are running a faulty Driver on your system</h1>
<p>It is highly recommended, that you update your FTDI driver to a newer version.</p>
<p>Your actual FTDI version is:</p>
<pre>~FTDI_VERSION~</pre>
</COMPORT_BUGGY_TXT>
// -------------------------
<COMPORT_BUGGY_TOK>
<br />
<h1>Your active Driver is valid</h1>
<p></p>
<p>Your actual FTDI version is:</p>
<pre>~FTDI_VERSION~</pre>
</COMPORT_BUGGY_TOK>
// -------------------------
<FTDI_VERSION>
    Company Name:      VER_C
    File Description:  VER_D
    File Version:      VER_F
    Product Name:      VER_P
    Product Version:   VER_V
</FTDI_VERSION>
// -------------------------
<VOXA_DETECT_TXT>
<br />
<h1>Support for VOXA Control</h1>
<p>The Korvel Cockpit software supports BRATHEN Q5 devices for measuring by integrating VOXA as an ActiveX control.</p>
<p>By default VOXA integration is disabled but can be enabled below.</p>
</VOXA_DETECT_TXT>
// -------------------------
<SERV_INSTALL_TXT>
<br />
<h1>Proxy Service</h1>
<h5><a href="SERVICE_VIEWLOG">Open Windows Eventlog...</a></h5>
<h5><a href="SERVICE_SETCOM">Setup Proxy Server Communication Settings...</a></h5>
<br /><br />
<h1>Advanced Service Settings</h1>
</SERV_INSTALL_TXT>
// -------------------------
)html";

}  // namespace

// Link targets in the text and the keywords tested by the pages must stay equal: after renaming
// ID_CONTEXT_PROXY in an href, a HasKeyword test for the old name no longer matches, and as the
// navigation is cancelled anyway, the click has no effect there. In the raw string, quotes and
// backslashes stand for themselves, and the lines beginning with slashes are text, not comments.
// The string ends at the first closing parenthesis followed by html and a quote, so that sequence
// must not occur in a page.
void RegisterManagerPageTexts()
{
    // The text must stay an array: sizeof then counts its bytes including the terminating zero,
    // and the minus 1 leaves that zero out. A text of abc would give 4 - 1 = 3 bytes. With a
    // pointer in its place, sizeof would give the pointer's size and cut the resource to a few
    // characters. The vector copies the range and converts each char to unsigned char.
    const std::vector<unsigned char> bytes(kManagerPageHtml, kManagerPageHtml + sizeof kManagerPageHtml - 1);
    // The vector carries the length, and there is no terminating zero among the bytes, so whoever
    // reads the resource has to go by its size. Name and type are given as constants and not as
    // literals, so the registration follows when their values change. The vector itself is local
    // and ends with this function, while the array it was copied from stays for the whole run.
    platform::RegisterBinaryResource(kManagerPageTextResource, kManagerPageTextResourceType, bytes);
}
