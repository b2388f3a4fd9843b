<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Window</name>
    <message>
        <source>确认所有转换停止后关闭窗体!<byte value="xd"/>
请停止所有转换中的任务然后重试.</source>
        <translation>Close the window once every conversion has stopped!<byte value="xd"/>
Please stop the running conversions and try again.</translation>
    </message>
    <message>
        <source>路径不存在或发生错误!</source>
        <translation>The folder does not exist or cannot be used!</translation>
    </message>
    <message>
        <source>选择转换方案</source>
        <translation>Choose a profile</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>打开输出文件目录</source>
        <translation>Open the output folder</translation>
    </message>
    <message>
        <source>系统操作日志</source>
        <translation>Operation log</translation>
    </message>
    <message>
        <source>选择转换方案:</source>
        <translation>Profile:</translation>
    </message>
    <message>
        <source>输出文件目录:</source>
        <translation>Output folder:</translation>
    </message>
    <message>
        <source>请为媒体文件选择转换方案</source>
        <translation>Choose a profile for the file</translation>
    </message>
    <message>
        <source>非常感谢您使用Brevolt系列视频转换软件!</source>
        <translation>Thank you for using Brevolt video converters!</translation>
    </message>
    <message>
        <source>小提示：按住[Ctrl]或[Shift]可同时选中多个文件进行批量设置和转换</source>
        <translation>Tip: hold [Ctrl] or [Shift] to select several files and set up and convert them together</translation>
    </message>
    <message>
        <source>编辑特效</source>
        <translation>Edit effects</translation>
    </message>
    <message>
        <source>点击查看媒体信息</source>
        <translation>Click for media information</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>[未知]</source>
        <translation>[unknown]</translation>
    </message>
    <message>
        <source>请选择转换方案</source>
        <translation>Choose a profile</translation>
    </message>
    <message>
        <source>未转换</source>
        <translation>Not converted</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>转换完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>转换中...</source>
        <translation>Converting...</translation>
    </message>
    <message>
        <source>暂停中</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>已终止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>正在终止...</source>
        <translation>Stopping...</translation>
    </message>
    <message>
        <source>发生错误!</source>
        <translation>An error occurred!</translation>
    </message>
    <message>
        <source>%p%  剩余 </source>
        <translation>%p%  left </translation>
    </message>
    <message>
        <source>测量响度 %p%</source>
        <translation>Measuring loudness %p%</translation>
    </message>
    <message>
        <source>查看特效</source>
        <translation>View effects</translation>
    </message>
    <message>
        <source> 预览</source>
        <translation> Preview</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>总计时长</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>转换方案</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>输出大小</source>
        <translation>Output size</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>已添加 %1 个文件 (共 %2 个)</source>
        <translation>Added %1 files (of %2)</translation>
    </message>
    <message>
        <source> 正在添加文件 %1 / %2 ...</source>
        <translation> Adding file %1 / %2 ...</translation>
    </message>
    <message>
        <source>转换中的任务尚未结束,请稍后再试</source>
        <translation>Conversions are still ending; please try again shortly</translation>
    </message>
    <message>
        <source>全部任务已结束: %1 个文件转换完成, %2 个失败, %3 个已终止</source>
        <translation>All tasks ended: %1 converted, %2 failed, %3 stopped</translation>
    </message>
    <message>
        <source>添加文件(s)</source>
        <translation>Add files</translation>
    </message>
    <message>
        <source>移除所选项</source>
        <translation>Remove the selected files</translation>
    </message>
    <message>
        <source>开始转换所选项</source>
        <translation>Convert the selected files</translation>
    </message>
    <message>
        <source>暂停转换</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>停止转换</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>编辑影片效果</source>
        <translation>Edit video effects</translation>
    </message>
    <message>
        <source>影片效果</source>
        <translation>Video effects</translation>
    </message>
    <message>
        <source>确定要停止所有转换中的任务吗?</source>
        <translation>Stop all running conversions?</translation>
    </message>
    <message>
        <source>   文件(&amp;F)   </source>
        <translation>   &amp;File   </translation>
    </message>
    <message>
        <source>添加文件...</source>
        <translation>Add files...</translation>
    </message>
    <message>
        <source>添加文件目录...</source>
        <translation>Add folder...</translation>
    </message>
    <message>
        <source>属性</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>   编辑(&amp;E)   </source>
        <translation>   &amp;Edit   </translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation>Clear the list</translation>
    </message>
    <message>
        <source>选择所有项目</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>取消全部选择</source>
        <translation>Select none</translation>
    </message>
    <message>
        <source>媒体剪辑</source>
        <translation>Trim</translation>
    </message>
    <message>
        <source>   转换(&amp;C)   </source>
        <translation>   &amp;Convert   </translation>
    </message>
    <message>
        <source>开始转换所选项目</source>
        <translation>Convert the selected files</translation>
    </message>
    <message>
        <source>   帮助(&amp;H)   </source>
        <translation>   &amp;Help   </translation>
    </message>
    <message>
        <source>在线帮助</source>
        <translation>Online help</translation>
    </message>
    <message>
        <source>客户反馈</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>关于我们</source>
        <translation>About</translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation>Add files</translation>
    </message>
    <message>
        <source>转换分类</source>
        <translation>Categories</translation>
    </message>
    <message>
        <source>上一项</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一项</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>媒体文件信息</source>
        <translation>Media information</translation>
    </message>
    <message>
        <source>暂无信息</source>
        <translation>No information</translation>
    </message>
    <message>
        <source>详细转换参数设置</source>
        <translation>Detailed settings</translation>
    </message>
    <message>
        <source> 一般设置</source>
        <translation> General</translation>
    </message>
    <message>
        <source> 视频设置</source>
        <translation> Video</translation>
    </message>
    <message>
        <source> 音频设置</source>
        <translation> Audio</translation>
    </message>
    <message>
        <source> 标签数据设置</source>
        <translation> Tags</translation>
    </message>
    <message>
        <source>音频编码器:</source>
        <translation>Audio codec:</translation>
    </message>
    <message>
        <source>采样率:</source>
        <translation>Sample rate:</translation>
    </message>
    <message>
        <source>码率:</source>
        <translation>Bitrate:</translation>
    </message>
    <message>
        <source>声道:</source>
        <translation>Channels:</translation>
    </message>
    <message>
        <source>音量:</source>
        <translation>Volume:</translation>
    </message>
    <message>
        <source>文件扩展名:</source>
        <translation>Extension:</translation>
    </message>
    <message>
        <source>开始时间:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>结束时间:</source>
        <translation>End:</translation>
    </message>
    <message>
        <source>视频编码器:</source>
        <translation>Video codec:</translation>
    </message>
    <message>
        <source>视频分辨率:</source>
        <translation>Frame size:</translation>
    </message>
    <message>
        <source>比特率:</source>
        <translation>Bitrate:</translation>
    </message>
    <message>
        <source>帧率:</source>
        <translation>Frame rate:</translation>
    </message>
    <message>
        <source>缩放模式:</source>
        <translation>Scaling:</translation>
    </message>
    <message>
        <source>宽高比:</source>
        <translation>Aspect ratio:</translation>
    </message>
    <message>
        <source>未选择方案</source>
        <translation>No profile chosen</translation>
    </message>
    <message>
        <source>高(输出文件大)</source>
        <translation>High (larger file)</translation>
    </message>
    <message>
        <source>普通</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>低(输出文件小)</source>
        <translation>Low (smaller file)</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>快速参数设置</source>
        <translation>Quick settings</translation>
    </message>
    <message>
        <source>详细 &gt;&gt;</source>
        <translation>More &gt;&gt;</translation>
    </message>
    <message>
        <source>&lt;&lt; 详细</source>
        <translation>&lt;&lt; Less</translation>
    </message>
    <message>
        <source>当前选择的转换方案</source>
        <translation>Current profile</translation>
    </message>
    <message>
        <source>显示比例:</source>
        <translation>Aspect:</translation>
    </message>
    <message>
        <source>屏幕大小:</source>
        <translation>Screen size:</translation>
    </message>
    <message>
        <source>视频质量:</source>
        <translation>Video quality:</translation>
    </message>
    <message>
        <source>音频质量:</source>
        <translation>Audio quality:</translation>
    </message>
    <message>
        <source>程序出现意外错误,即将退出.
</source>
        <translation>The program met an unexpected error and will close.
</translation>
    </message>
    <message>
        <source>实际影片效果根据不同分辨率而定</source>
        <translation>The actual picture depends on the output size</translation>
    </message>
    <message>
        <source>  时长编辑  </source>
        <translation>  Trim  </translation>
    </message>
    <message>
        <source>  图像剪辑  </source>
        <translation>  Crop  </translation>
    </message>
    <message>
        <source>  水印效果  </source>
        <translation>  Watermark  </translation>
    </message>
    <message>
        <source>视频预览区</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>视频编辑区</source>
        <translation>Edit area</translation>
    </message>
    <message>
        <source>示例水印文字</source>
        <translation>Sample watermark</translation>
    </message>
    <message>
        <source>设置起始时间点</source>
        <translation>Set start</translation>
    </message>
    <message>
        <source>设置结束时间点</source>
        <translation>Set end</translation>
    </message>
    <message>
        <source>提示: 您可以在影片的播放进度中点击 [设置开时间点] 和 [结束时间点] 来设定影片时长.</source>
        <translation>Tip: while the video plays, click [Set start] and [Set end] to choose the part to keep.</translation>
    </message>
    <message>
        <source>开始时间点：</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>结束时间点：</source>
        <translation>End:</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>重置时长</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>提示: 您可以拖动和缩放 [视频编辑区] 的蓝色框体以此来更改视频图像的大小和边距, 在视频预览区可以看到更改后的效果.</source>
        <translation>Tip: drag and resize the blue frame in the [Edit area] to change the picture&apos;s size and margins; the preview shows the result.</translation>
    </message>
    <message>
        <source>上边距(%)：</source>
        <translation>Top (%):</translation>
    </message>
    <message>
        <source>左边距(%)：</source>
        <translation>Left (%):</translation>
    </message>
    <message>
        <source>右边距(%)：</source>
        <translation>Right (%):</translation>
    </message>
    <message>
        <source>下边距(%)：</source>
        <translation>Bottom (%):</translation>
    </message>
    <message>
        <source>重置图像</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>去黑边</source>
        <translation>Remove bars</translation>
    </message>
    <message>
        <source>把框体设为影片中黑边以内的画面</source>
        <translation>Set the frame to the picture inside the film&apos;s black bars</translation>
    </message>
    <message>
        <source>无法查找黑边: </source>
        <translation>Cannot look for black bars: </translation>
    </message>
    <message>
        <source>在输出视频中使用水印效果 (当前版本暂不支持颜色预览和 [视频预览区] 预览)</source>
        <translation>Put a watermark into the output (its colour is not previewed, nor shown in the [Preview])</translation>
    </message>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>设置文字样式</source>
        <translation>Choose the text style</translation>
    </message>
    <message>
        <source>上边距：</source>
        <translation>Top:</translation>
    </message>
    <message>
        <source>左边距：</source>
        <translation>Left:</translation>
    </message>
    <message>
        <source>重置水印</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>清除所有特效</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>开始播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>暂停/恢复</source>
        <translation>Pause/resume</translation>
    </message>
    <message>
        <source>停止播放</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>视频预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>无视频</source>
        <translation>No video</translation>
    </message>
    <message>
        <source>视频截图</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>截图保存失败: </source>
        <translation>The snapshot could not be saved: </translation>
    </message>
    <message>
        <source>原始比例</source>
        <translation>Source aspect</translation>
    </message>
    <message>
        <source>适应屏幕</source>
        <translation>Fit the panel</translation>
    </message>
    <message>
        <source>4:3 视图</source>
        <translation>4:3 view</translation>
    </message>
    <message>
        <source>16:9 视图</source>
        <translation>16:9 view</translation>
    </message>
    <message>
        <source>1.85:1 视图</source>
        <translation>1.85:1 view</translation>
    </message>
    <message>
        <source>2.35:1 视图</source>
        <translation>2.35:1 view</translation>
    </message>
    <message>
        <source>截图成功: </source>
        <translation>Snapshot saved: </translation>
    </message>
    <message>
        <source>以下文件未能开始转换:</source>
        <translation>These files could not start converting:</translation>
    </message>
    <message>
        <source>源文件在 %1 处就结束了 (标称 %2); 输出文件只包含已有的部分</source>
        <translation>the source ended at %1 of %2; the output holds what it had</translation>
    </message>
    <message>
        <source>没有能打开文件夹的程序, 输出文件在: </source>
        <translation>No program opens folders; the converted files are in </translation>
    </message>
    <message>
        <source>没有能打开网页的程序, 网址: </source>
        <translation>No program opens web pages; the address is </translation>
    </message>
    <message>
        <source>***解码出现错误: </source>
        <translation>***Decoding failed: </translation>
    </message>
    <message>
        <source>***添加到位图失败, 错误: </source>
        <translation>***No picture for the thumbnail, error: </translation>
    </message>
    <message>
        <source>***不能进行转换, 错误: </source>
        <translation>***Cannot convert, error: </translation>
    </message>
    <message>
        <source>***文件打开失败: </source>
        <translation>***Cannot open the file: </translation>
    </message>
    <message>
        <source>... 另有 %1 个文件未能添加</source>
        <translation>... and %1 more files not added</translation>
    </message>
    <message>
        <source>队列文件无法读取, 上次的任务未能恢复: %1</source>
        <translation>The queue file cannot be read; the last tasks were not restored: %1</translation>
    </message>
    <message>
        <source>队列文件 %1 第 %2 行未能读取: %3</source>
        <translation>Queue file %1, line %2 could not be read: %3</translation>
    </message>
    <message>
        <source>文件已不存在, 已从任务列表中略去: %1</source>
        <translation>The file no longer exists and was left out of the task list: %1</translation>
    </message>
    <message>
        <source>文件无法打开, 已从任务列表中略去: %1</source>
        <translation>The file cannot be opened and was left out of the task list: %1</translation>
    </message>
    <message>
        <source>转换方案已不在方案库中, 请重新选择: %1</source>
        <translation>The profile is no longer in the catalog; choose one again: %1</translation>
    </message>
    <message>
        <source>上次退出时转换尚未结束, 现为未转换: %1</source>
        <translation>The conversion had not ended when the program last ended; now not converted: %1</translation>
    </message>
    <message>
        <source>任务列表未能保存: %1 (%2)</source>
        <translation>The task list could not be saved: %1 (%2)</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>同时转换的文件数; 自动: 处理器核心与可用内存容得下的数目, 其余的等待</source>
        <translation>Files converted at once; Automatic: as many as the cores and the free memory hold, the others wait</translation>
    </message>
    <message>
        <source>同时转换:</source>
        <translation>At once:</translation>
    </message>
    <message>
        <source>等待中</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>转换失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>播放/暂停预览</source>
        <translation>Play/Pause Preview</translation>
    </message>
    <message>
        <source>操作日志...</source>
        <translation>Log...</translation>
    </message>
    <message>
        <source>BrevoltMKV视频转换器%1</source>
        <translation>Brevolt MKV Video Converter %1</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Errors</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warnings</translation>
    </message>
    <message>
        <source>信息</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>详细</source>
        <translation>Verbose</translation>
    </message>
    <message>
        <source>调试</source>
        <translation>Debug</translation>
    </message>
    <message>
        <source>操作日志</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>显示程序库消息</source>
        <translation>Show the libraries&apos; messages</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>复制显示的全部日志</source>
        <translation>Copy all the log lines shown</translation>
    </message>
    <message>
        <source>显示级别:</source>
        <translation>Show down to:</translation>
    </message>
    <message>
        <source>在文件夹中显示输出文件</source>
        <translation>Show the output file in its folder</translation>
    </message>
    <message>
        <source>转换队列已结束</source>
        <translation>The conversion queue has ended</translation>
    </message>
    <message>
        <source>LGPL 2.1 或更高版本; Debian 的构建含 GPL 2 或更高版本的部分</source>
        <translation>LGPL 2.1 or later; Debian&apos;s build includes parts under GPL 2 or later</translation>
    </message>
    <message>
        <source>LGPL 3 (或 GPL 2、GPL 3)</source>
        <translation>LGPL 3 (or GPL 2, GPL 3)</translation>
    </message>
    <message>
        <source>Bitstream Vera 许可 (自由字体许可)</source>
        <translation>Bitstream Vera licence (a free font licence)</translation>
    </message>
    <message>
        <source>GNU C++ 运行库 (libstdc++)</source>
        <translation>GNU C++ runtime (libstdc++)</translation>
    </message>
    <message>
        <source>GPL 3 或更高版本, 附 GCC 运行库例外</source>
        <translation>GPL 3 or later, with the GCC Runtime Library Exception</translation>
    </message>
    <message>
        <source>时:分:秒.毫秒, 按回车生效</source>
        <translation>hours:minutes:seconds.milliseconds, taken on Enter</translation>
    </message>
    <message>
        <source>上一帧 (←, Shift+←: 后退一秒)</source>
        <translation>Previous picture (←, Shift+←: one second back)</translation>
    </message>
    <message>
        <source>下一帧 (→, Shift+→: 前进一秒)</source>
        <translation>Next picture (→, Shift+→: one second on)</translation>
    </message>
    <message>
        <source>(时:分:秒.毫秒, 可直接输入)</source>
        <translation>(hh:mm:ss.mmm, may be typed)</translation>
    </message>
    <message>
        <source>在输出视频中使用水印效果 (示例文字按输出的字体、颜色和大小显示)</source>
        <translation>Put a watermark into the output (the sample shows the output&apos;s font, colour and size)</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>设置文字颜色</source>
        <translation>Set the text colour</translation>
    </message>
    <message>
        <source>本程序使用或载入以下程序库:</source>
        <translation>This program uses or loads these libraries:</translation>
    </message>
    <message>
        <source>程序库</source>
        <translation>Library</translation>
    </message>
    <message>
        <source>许可证</source>
        <translation>Licence</translation>
    </message>
    <message>
        <source>许可证全文</source>
        <translation>Full text</translation>
    </message>
    <message>
        <source>常见许可证的全文也在 /usr/share/common-licenses/ 中。</source>
        <translation>The full texts of the common licences are also in /usr/share/common-licenses/.</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>响度:</source>
        <translation>Loudness:</translation>
    </message>
    <message>
        <source>测量整个声音后统一到目标响度 (EBU R128)</source>
        <translation>Measure the whole sound, then even it out to the target loudness (EBU R128)</translation>
    </message>
    <message>
        <source>原样</source>
        <translation>As it is</translation>
    </message>
    <message>
        <source>手机 (%1 LUFS)</source>
        <translation>Phone (%1 LUFS)</translation>
    </message>
    <message>
        <source>电视 (%1 LUFS)</source>
        <translation>TV (%1 LUFS)</translation>
    </message>
    <message>
        <source>恒定质量:</source>
        <translation>Constant quality:</translation>
    </message>
    <message>
        <source>目标大小:</source>
        <translation>Fit into:</translation>
    </message>
    <message>
        <source>按码率</source>
        <translation>By bitrate</translation>
    </message>
    <message>
        <source> (普通)</source>
        <translation> (usual)</translation>
    </message>
    <message>
        <source>不限</source>
        <translation>No limit</translation>
    </message>
    <message>
        <source>输出文件的大小</source>
        <translation>Size of the output file</translation>
    </message>
    <message>
        <source>所选 %1 个文件的参数不同, 此处显示当前文件的; 更改用于全部</source>
        <translation>The %1 selected files have different settings; those of the current file are shown, a change goes to all</translation>
    </message>
    <message>
        <source>更改用于所选的 %1 个文件</source>
        <translation>Changes go to the %1 selected files</translation>
    </message>
    <message>
        <source>另有 %1 个所选文件方案不同或在转换中, 不随之更改</source>
        <translation>%1 more selected files have another profile or are converting and keep their settings</translation>
    </message>
    <message>
        <source>选择音轨和字幕</source>
        <translation>Choose the audio and subtitle tracks</translation>
    </message>
    <message>
        <source>音轨与字幕...</source>
        <translation>Audio and Subtitles...</translation>
    </message>
    <message>
        <source>音轨与字幕</source>
        <translation>Audio and Subtitles</translation>
    </message>
    <message>
        <source>音轨</source>
        <translation>Audio tracks</translation>
    </message>
    <message>
        <source>字幕</source>
        <translation>Subtitle tracks</translation>
    </message>
    <message>
        <source>只烧录强制字幕 (标为强制的字幕轨)</source>
        <translation>Burn in forced subtitles only (the track flagged forced)</translation>
    </message>
    <message>
        <source>保留章节</source>
        <translation>Keep the chapters</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>转换中的文件不能更改音轨</source>
        <translation>The tracks of a file being converted cannot be changed</translation>
    </message>
    <message>
        <source>请选择一个媒体文件</source>
        <translation>Choose a media file</translation>
    </message>
    <message>
        <source> (以及 %1 个音轨相同的所选文件)</source>
        <translation> (and %1 selected files with the same tracks)</translation>
    </message>
    <message>
        <source>将写入: </source>
        <translation>Writes: </translation>
    </message>
    <message>
        <source>是</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>保留</source>
        <translation>Keep</translation>
    </message>
    <message>
        <source>用法</source>
        <translation>Use</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>编码</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>声道</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>强制</source>
        <translation>Forced</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>不保留</source>
        <translation>Drop</translation>
    </message>
    <message>
        <source>烧录</source>
        <translation>Burn in</translation>
    </message>
</context>
</TS>
