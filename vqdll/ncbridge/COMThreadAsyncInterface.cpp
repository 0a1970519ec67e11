// Out of line so that the interface's method table and type information live in the library.
#include "vqdll/ncbridge/COMThreadAsyncInterface.h"

CCOMThreadAsyncInterface::CCOMThreadAsyncInterface() = default;

CCOMThreadAsyncInterface::CCOMThreadAsyncInterface(const CCOMThreadAsyncInterface&) = default;

CCOMThreadAsyncInterface& CCOMThreadAsyncInterface::operator=(const CCOMThreadAsyncInterface&) = default;

CCOMThreadAsyncInterface::~CCOMThreadAsyncInterface() = default;
