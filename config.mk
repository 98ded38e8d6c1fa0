# Deployment values of this checkout, shared by the host build (CMake) and the UI build (Vite).
# Override on the command line: make run API_BASE_URL=https://api.example.vn/api/v1
DEVSERVER_PORT ?= 8787
UI_PORT ?= 5180
API_BASE_URL ?= http://127.0.0.1:$(DEVSERVER_PORT)/api/v1
CDN_HOST ?= cdn.veltrane.vn
CDN_REFERER ?= https://app.veltrane.vn/
UPDATE_ENDPOINT ?= https://updates.veltrane.vn/latest.json
UPDATER_PUBKEY ?=
GEO_URL ?= http://127.0.0.1:$(DEVSERVER_PORT)/geo/json/
