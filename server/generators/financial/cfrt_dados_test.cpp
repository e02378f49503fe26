int main_stub_cfrt_dados_test();
