// The table of pages: every page plug-in the control knows by name, with what is known of it
// outside its own folder (the module types whose add-view wizard offers it, its data-rate
// weights, the wizard's configuration page for it, whether a module class places it by name),
// and the page lists of the module types (a new configuration's list, the wizard's preselected
// page). Written once here; the configuration defaults, the control's weight sums and its
// add-view wizard read it, and the control's tests make their stand-in pages from it.
// Constant data and pure functions; any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>

// Which configuration page of the add-view wizard follows the choice of a page.
enum class EPageConfiguration {
    kNone,
    kEmissionData,     // three channels with colour and data rate
    kLabel,            // label text and alignment
    kBalancerValues,   // display mode 0 or 1
    kEnvelope,         // two colours, CPU load and recording time
    kHarrierStandard,  // four curves, each a signal and a colour
    kHarrierExtended,  // one signal, the standard and error colours
    kPlaneBalancer,    // display mode and the measurement-angle option
    kHarrierDistance,  // OPC axis item, signal, distance, cycle options, colours
};

// One page plug-in.
struct CPageFacts {
    const char* name;       // file name without ".dll", lower case
    const char* offeredTo;  // type keys whose service-level wizard list offers it, blank-separated
    int weights[4];         // data-rate weights of the four value streams; all 0: the page weighs nothing
    EPageConfiguration configuration;
    bool placedByName;  // a module class or the control places it by name, without the wizard
};

// The page lists of one module type.
struct CModuleTypePages {
    const char* typeKey;      // key of the type's page list ("ZUV", "TMP", ...) below System_4700\DLL
    const char* defaultList;  // the list a new configuration holds, exactly as written there
    const char* defaultPage;  // the page the add-view wizard preselects; "" none
};

// Every page, in the order the service-level wizard lists offer them.
std::span<const CPageFacts> AllPageFacts();
// The page named `name` (file name without ".dll", any case); null for a page the table lacks.
const CPageFacts* FindPageFacts(std::string_view name);
// The page of a library file name ("mechview1.dll", any case); null without ".dll" or row.
const CPageFacts* FindPageFactsByLibrary(std::string_view libraryName);
// The four weights of the page of `libraryName`; null for a page that weighs nothing or is unknown.
const int* PageDataRateWeights(const char* libraryName);

// The types' page lists, in the order a new configuration writes them.
std::span<const CModuleTypePages> AllModuleTypePages();
// The lists of `typeKey` (exact case); null for a key without lists.
const CModuleTypePages* FindModuleTypePages(std::string_view typeKey);
// The pages the service-level wizard offers a type, in table order, "; "-separated; "" for a
// key no page is offered to.
std::string OfferedPageList(std::string_view typeKey);
