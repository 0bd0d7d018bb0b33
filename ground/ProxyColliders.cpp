#include "ground/ProxyColliders.h"

#include "cargo/CargoBay.h"
#include "engine/core/GameObject.h"

ENGINE_COMPONENT(ProxyColliders);

ProxyColliders::ProxyLink* ProxyColliders::FindProxyLink(const engine::Transform* linkedTrans, bool disable,
                                                         bool enable) {
    for (ProxyLink& link : Links) {
        if (link.LinkedTrans.get() != linkedTrans) continue;
        if (engine::Transform* coll = link.CollTrans.get()) {
            if (disable)
                coll->gameObject()->SetActive(false);
            else if (enable)
                coll->gameObject()->SetActive(true);
        }
        return &link;
    }
    return nullptr;
}
