/*
 * Defines the virtual destructor through which stored objects can be deleted.
 */
#include "xmlreport/xml/stored_object.h"

TxrStoredObject::~TxrStoredObject() = default;
