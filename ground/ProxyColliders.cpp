#include "ground/ProxyColliders.h"

#include "cargo/CargoBay.h"

ENGINE_COMPONENT(ProxyColliders);
