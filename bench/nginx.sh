# Sourced by the benchmark scripts: start_nginx WORK ROOT PROBE starts nginx on a free-looking
# port of 127.0.0.1 serving ROOT, with its files in WORK/nginx, and waits until PROBE (a path
# below ROOT) answers. Sets nginx_pid (for the caller's clean-up) and url. Needs $nginx.
start_nginx() {
  local work=$1 root=$2 probe=$3 port=$((20000 + RANDOM % 20000))
  mkdir -p "$work/nginx"
  cat > "$work/nginx/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 64; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  types { application/zip zip; }
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server {
    listen 127.0.0.1:$port;
    root $root;
  }
}
CONF
  "$nginx" -p "$work/nginx" -c "$work/nginx/nginx.conf" 2>"$work/nginx/start.log" &
  nginx_pid=$!
  url="http://127.0.0.1:$port"
  for _ in $(seq 100); do
    curl -sf -o /dev/null -r 0-0 "$url/$probe" && return 0
    sleep 0.05
  done
  echo "nginx did not start:" >&2
  cat "$work/nginx/"*.log >&2
  return 1
}
