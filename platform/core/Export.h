// Export macros. Every target is built with hidden visibility; a deliverable marks exactly
// the classes and functions it exports. The platform layer is one shared library per process.
#pragma once

#define KV_EXPORT __attribute__((visibility("default")))
#define KV_HIDDEN __attribute__((visibility("hidden")))

#define PLATFORM_API KV_EXPORT
